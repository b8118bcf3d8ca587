#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/session.h"

namespace {

using namespace std::chrono_literals;

// What the PC does on a line that floods, and how it is to end.
struct Flood {
    const char* name;
    const char* port;  // where the flooding peer is: "pty" or "socket"
    // After "ostrel": FILE stands for a data file of three-byte records, FOLDER for the test's.
    std::vector<std::string> command;
    int signal;  // sent once the flood is being read; 0: none
    int status;
    const char* out;
    const char* cause;  // part of what standard error says; "" for nothing in particular
    // The loop was waiting for its device, under a link that comes with the flood: the moment it
    // gives the device that is back ends, and serves its stops, however fast the bytes come.
    bool comes_later = false;
};

void PrintTo(const Flood& flood, std::ostream* out) {
    *out << flood.name;
}

// A flood costs the PC a core while it reads: that it has spent this much shows that it is.
constexpr double READING_CPU_SECONDS = 0.3;
// Far beyond any case's end: a PC that no longer serves its stops fails the case instead of
// hanging the suite.
constexpr auto STUCK_AFTER = 50s;

class FloodingLine : public Session, public ::testing::WithParamInterface<Flood> {
  protected:
    Finished run_flooded() {
        const Flood& c = GetParam();
        dir.write("STOCK.DAT", "abc\r\n");
        std::vector<std::string> command;
        for (const std::string& word : c.command) {
            command.push_back(word == "FILE"     ? dir / "STOCK.DAT"
                              : word == "FOLDER" ? dir / ""
                                                 : word);
        }
        std::unique_ptr<Background> ostrel;
        if (c.comes_later) {
            device = dir / "cradle";
            ostrel = std::make_unique<Background>(ostrel_argv(command));
            std::string said;
            EXPECT_TRUE(ostrel->await_error_line("waiting for it under this name", 10'000, said))
                << said;
        }
        Background peer({program_path("flooding_peer"), c.port});
        if (c.comes_later) {
            std::filesystem::create_symlink(peer.read_line(), device);
        } else {
            device = peer.read_line();
            ostrel = std::make_unique<Background>(ostrel_argv(command));
        }
        const pid_t pid = ostrel->pid();
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!ended.wait_for(lock, STUCK_AFTER, [&] { return done; })) {
                ::kill(pid, SIGKILL);
            }
        });
        if (c.signal != 0) {
            // Not for ever: a PC that ended at once spends nothing more.
            const auto given_up = std::chrono::steady_clock::now() + 10s;
            while (cpu_seconds_of(pid) < READING_CPU_SECONDS &&
                   std::chrono::steady_clock::now() < given_up) {
                std::this_thread::sleep_for(10ms);
            }
            ::kill(pid, c.signal);
        }
        Finished run = ostrel->wait();
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_one();
        watchdog.join();
        return run;
    }
};

TEST_P(FloodingLine, EndsAsItWouldOnAQuietLine) {
    const Flood& c = GetParam();
    const Finished run = run_flooded();

    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_NE(run.err.find(c.cause), std::string::npos) << run.err;
}

const char* const ABORTED = "90 : Aborted by break key.\n";
const char* const LINE_ERROR = "51 : Communication error.\n";

// A stop, the time limit and the loop's stop, read in the middle of the flood.
INSTANTIATE_TEST_SUITE_P(
    Stops, FloodingLine,
    ::testing::Values(
        Flood{"ReceiveCtrlCOnPty", "pty", {"receive", "FOLDER"}, SIGINT, 90, ABORTED, ""},
        Flood{"ReceiveCtrlCOnSocket", "socket", {"receive", "FOLDER"}, SIGINT, 90, ABORTED, ""},
        Flood{"SendCtrlCOnPty", "pty", {"send", "FILE", "--fields", "3"}, SIGINT, 90, ABORTED, ""},
        Flood{"SendCtrlCOnSocket",
              "socket",
              {"send", "FILE", "--fields", "3"},
              SIGINT,
              90,
              ABORTED,
              ""},
        Flood{"LoopTermOnPty", "pty", {"receive", "FOLDER", "--loop"}, SIGTERM, 0, "", ""},
        Flood{"LoopTermOnSocket", "socket", {"receive", "FOLDER", "--loop"}, SIGTERM, 0, "", ""},
        Flood{"LoopTermOnAPtyThatCameAfterAWait",
              "pty",
              {"receive", "FOLDER", "--loop"},
              SIGTERM,
              0,
              "",
              "",
              true},
        Flood{"TimeLimitOnPty",
              "pty",
              {"receive", "FOLDER", "--max-time", "1"},
              0,
              90,
              ABORTED,
              "the transfer reached its time limit of 1 s"},
        Flood{"TimeLimitOnSocket",
              "socket",
              {"send", "FILE", "--fields", "3", "--max-time", "1"},
              0,
              90,
              ABORTED,
              "the transfer reached its time limit of 1 s"}),
    [](const auto& info) { return std::string(info.param.name); });

// The time-outs of 30 s, waited out in the flood: the same results and causes as in silence (the
// instances named Slow* run with the slow tests).
INSTANTIATE_TEST_SUITE_P(SlowTimeOuts, FloodingLine,
                         ::testing::Values(Flood{"ReceiveOnPty",
                                                 "pty",
                                                 {"receive", "FOLDER"},
                                                 0,
                                                 51,
                                                 LINE_ERROR,
                                                 "the terminal's ENQ did not come within 30 s"},
                                           Flood{"ReceiveOnSocket",
                                                 "socket",
                                                 {"receive", "FOLDER"},
                                                 0,
                                                 51,
                                                 LINE_ERROR,
                                                 "the terminal's ENQ did not come within 30 s"},
                                           Flood{"SendOnPty",
                                                 "pty",
                                                 {"send", "FILE", "--fields", "3"},
                                                 0,
                                                 52,
                                                 "52 : Communication error.\n",
                                                 "no answer to ENQ after 10 tries in 30 s"},
                                           Flood{"SendOnSocket",
                                                 "socket",
                                                 {"send", "FILE", "--fields", "3"},
                                                 0,
                                                 52,
                                                 "52 : Communication error.\n",
                                                 "no answer to ENQ after 10 tries in 30 s"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
