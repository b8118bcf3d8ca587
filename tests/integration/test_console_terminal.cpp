// What ostrel shows on standard error when it is a terminal: the progress meter, and what a
// long wait is waiting for.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "session.h"

namespace {

// The texts searched for below spell this number with five digits, as 03000, and must change along
// with it.
constexpr int RECORDS = 3000;
constexpr double REDRAWS_PER_SECOND = 10;

// Each line has 31 characters before its CR LF, which is the sum of the field lengths 6, 20 and 5
// given to send.
std::string stock_lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "100234Bolts M6 x 20       00250\r\n";
    }
    return text;
}

// Runs ostrel with its standard error on a terminal of a chosen TERM. The receiving side stores
// into a folder of its own, so its STOCK.DAT does not overwrite the one being sent.
class ConsoleTerminal : public Session {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(dir / "terminal");
        dir.write("STOCK.DAT", stock_lines(RECORDS));
    }

    // Starts the receiving terminal before the send, so that there is someone to answer, and
    // returns once ostrel has ended.
    Finished send_on_terminal(const std::string& term) {
        start_terminal({"receive", "--dir", dir / "terminal"});
        return run_on_terminal(ostrel_argv({"send", dir / "STOCK.DAT", "--fields", "6,20,5"}),
                               {"TERM=" + term});
    }
};

// Each redraw shows the counter of all the records.
long redraws(const std::string& err) {
    const std::string counter = " / 03000 [";
    long count = 0;
    // Going on one character past the last match finds the next one, until find gives npos; an
    // error text without a meter counts 0.
    for (std::size_t at = err.find(counter); at != std::string::npos;
         at = err.find(counter, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(ConsoleTerminal, MeterRedrawsAboutTenTimesASecondAndEndsWithTheLastCount) {
    // The clock also covers the start of the terminal and of ostrel, so the time is never shorter
    // than the transfer itself and the limit on redraws errs on the generous side.
    const auto started = std::chrono::steady_clock::now();
    const Finished sent = send_on_terminal("xterm");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    ASSERT_EQ(sent.status, 0) << sent.err;
    // An upper limit only: a run of 1.5 s may redraw at most 10 x 1.5 + 2 = 17 times. On a slow
    // machine the limit grows with the time taken.
    EXPECT_LE(redraws(sent.err), REDRAWS_PER_SECOND * seconds + 2)
        << sent.err.size() << " bytes in " << seconds << " s";
    EXPECT_NE(sent.err.find("03000 / 03000"), std::string::npos) << sent.err;
    // ESC [ K erases from the cursor to the end of the line, so a shorter redraw leaves nothing of
    // a longer one behind.
    EXPECT_NE(sent.err.find("\x1b[K"), std::string::npos);
    // A terminal that answers at once is not worth a word about waiting.
    EXPECT_EQ(sent.err.find("waiting for"), std::string::npos) << sent.err;
    std::cout << "meter: " << sent.err.size() << " bytes, " << redraws(sent.err) << " redraws for "
              << RECORDS << " records in " << seconds << " s\n";
}

TEST_F(ConsoleTerminal, DumbTerminalGetsNoEscapeSequences) {
    const Finished sent = send_on_terminal("dumb");

    ASSERT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(sent.err.find('\x1b'), std::string::npos);
    EXPECT_NE(sent.err.find("03000 / 03000"), std::string::npos) << sent.err;
}

TEST_F(ConsoleTerminal, LongWaitSaysOnceWhatItWaitsForAndOnWhichPort) {
    start_terminal({"receive", "--dir", dir / "terminal", "--silent"});
    // The terminal ends the line with CR LF.
    const std::string told =
        "ostrel: waiting for the terminal on " + device + " to answer (Ctrl-C to stop)\r\n";
    // The callback may run again after the message has appeared; the flag keeps it from sending a
    // second SIGINT.
    bool interrupted = false;

    const Finished sent =
        run_on_terminal(ostrel_argv({"send", dir / "STOCK.DAT", "--fields", "6,20,5"}),
                        {"TERM=xterm"}, [&](const std::string& err, pid_t pid) {
                            if (!interrupted && err.find(told) != std::string::npos) {
                                interrupted = true;
                                // The same signal that Ctrl-C gives, sent only once the message
                                // has been seen, so the abort cannot come before the text under
                                // test.
                                kill(pid, SIGINT);
                            }
                        });

    EXPECT_EQ(sent.status, 90) << sent.err;
    EXPECT_EQ(sent.out, "90 : Aborted by break key.\n");
    const std::size_t first = sent.err.find(told);
    ASSERT_NE(first, std::string::npos) << sent.err;
    // A second search, begun just after the first match, must find nothing: the message is not
    // repeated while the wait lasts.
    EXPECT_EQ(sent.err.find(told, first + 1), std::string::npos) << sent.err;
}

}  // namespace
