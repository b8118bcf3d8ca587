#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/results.h"
#include "app/transfer_options.h"
#include "protocol/frames.h"
#include "tests/support/command_world.h"
#include "tests/support/memory_port.h"
#include "tests/support/recording_frontend.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_clock.h"

namespace {

// What the window shows around a transfer, with the virtual time of each change.
class RecordingView : public TransferView {
  public:
    // Holds references only, so the clock and the port must outlive the view; the fixture declares
    // them first.
    explicit RecordingView(VirtualClock& clock, MemoryPort& peer) : clock_(clock), peer_(peer) {}
    void begin_transfer() override {
        events.push_back("begin");
        // Sampled at the moment of the call, since the port's state after the command no longer
        // tells the order of events.
        port_open_at_begin = peer_.is_open;
    }
    void end_transfer() override {
        events.push_back("end");
        ended_at = clock_.now();
        port_open_at_end = peer_.is_open;
    }

    std::vector<std::string> events;
    bool port_open_at_begin = false;
    bool port_open_at_end = false;
    Millis ended_at = 0;

  private:
    VirtualClock& clock_;
    MemoryPort& peer_;
};

class CommandTest : public ::testing::Test {
  protected:
    void SetUp() override { dir.write("STOCK.DAT", "AAAAAABBBBB\r\n"); }

    // A terminal that accepts everything at once.
    void peer_acknowledges_all() {
        peer.on_write = [this](MemoryPort& line, const Bytes&) {
            // Overwritten at each write, so after a send it holds the time of the last one, from
            // which the drain wait is measured.
            last_write_at = clock.now();
            line.deliver({ACK});
        };
    }

    // Reported as a front end reports it.
    ResultCode send(const std::string& name, std::optional<std::string> fields = "6,5") {
        return report_result(send_command(options, dir / name, name, fields, view), front);
    }

    VirtualClock clock;
    MemoryPort peer{clock};
    RecordingFrontend front{clock, &peer};
    RecordingView view{clock, peer};
    TempDir dir;
    TransferOptions options = command_world(clock, &peer, front);
    Millis last_write_at = 0;
};

TEST_F(CommandTest, NormalSendReportsOneLineAndShowsTheFileInTheTitle) {
    peer_acknowledges_all();

    EXPECT_EQ(send("STOCK.DAT"), Er_NOERROR);

    EXPECT_EQ(front.log, std::vector<std::string>{"Communication Normal End."});
    EXPECT_EQ(front.titles, std::vector<std::string>{"Ostrel - STOCK.DAT"});
    EXPECT_EQ(view.events, (std::vector<std::string>{"begin", "end"}));
    // The view begins before the port is opened and ends after it is closed.
    EXPECT_FALSE(view.port_open_at_begin);
    EXPECT_FALSE(view.port_open_at_end);
}

// Closing the port discards what is still queued, so the last EOT gets time to leave first.
TEST_F(CommandTest, DrainWaitBeforeClosingFollowsTheBaudRate) {
    struct Case {
        std::uint32_t baud;
        Millis drain;
    };
    for (const Case& c :
         {Case{19200, 10}, Case{2400, 10}, Case{1200, 20}, Case{600, 40}, Case{300, 70}}) {
        options.line.comm.baud_rate = c.baud;
        peer_acknowledges_all();
        ASSERT_EQ(send("STOCK.DAT"), Er_NOERROR);
        EXPECT_EQ(view.ended_at - last_write_at, c.drain) << c.baud;
    }
}

TEST_F(CommandTest, FailuresBeforeThePortOpensReportWithoutTheTransmittingDialog) {
    struct Case {
        const char* name;
        std::optional<std::string> fields;
        ResultCode result;
        const char* line;
    };
    // The file exists, so the refusal can only come from its name.
    dir.write("TOOLONGNAME.DAT", "A\r\n");
    for (const Case& c :
         {Case{"TOOLONGNAME.DAT", "6,5", Er_FILENAME, " 2 : File name entered in wrong format."},
          Case{"STOCK.DAT", "6 5", Er_OPTION, " 9 : Option mismatch."},
          Case{"STOCK.DAT", "255", Er_FIELDLEN, " 4 : Field length is out of range."}}) {
        // Each case is compared with its own line alone, while the view and port checks after the
        // loop cover all three together.
        front.log.clear();
        EXPECT_EQ(send(c.name, c.fields), c.result) << c.name;
        EXPECT_EQ(front.log, std::vector<std::string>{c.line});
    }
    EXPECT_TRUE(view.events.empty());
    EXPECT_TRUE(peer.opened_device.empty());
}

TEST_F(CommandTest, CancelledFieldLengthsEndTheSendSilently) {
    // No text from the front end stands for a cancelled question; the command must ask once and
    // then neither log nor begin a transfer.
    front.field_text = std::nullopt;

    EXPECT_EQ(send("STOCK.DAT", std::nullopt), Er_CANCEL);

    EXPECT_EQ(front.field_questions, 1);
    EXPECT_TRUE(front.log.empty());
    EXPECT_TRUE(view.events.empty());
}

TEST_F(CommandTest, BusyPortIsReportedAndTheWindowIsUsableAgain) {
    peer.open_fails = true;

    EXPECT_EQ(send("STOCK.DAT"), Er_PORT);

    EXPECT_EQ(front.log, std::vector<std::string>{"75 : Designated Port not available."});
    // The view has already begun when the open fails, so the failure path has to end it as well.
    EXPECT_EQ(view.events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_TRUE(peer.line.empty());
}

TEST_F(CommandTest, NoTimerClosesThePortBeforeTheReport) {
    options.line.timer_available = false;

    EXPECT_EQ(send("STOCK.DAT"), Er_TIMER);

    EXPECT_EQ(front.log, std::vector<std::string>{"74 : Designated timers not available."});
    EXPECT_FALSE(view.port_open_at_end);
    EXPECT_TRUE(peer.line.empty());
}

TEST_F(CommandTest, AbortPressedWhileThePortOpensSendsNothing) {
    front.on_pump = [](RecordingFrontend& f) { f.press_abort(); };

    EXPECT_EQ(send("STOCK.DAT"), Er_ABORT);

    EXPECT_EQ(front.log, std::vector<std::string>{"90 : Aborted by break key."});
    EXPECT_TRUE(peer.line.empty());
    EXPECT_FALSE(view.port_open_at_end);
}

TEST_F(CommandTest, ReceiveFromASilentTerminalEndsWithTheCommunicationError) {
    const TransferRecord record = receive_command(options, dir / NAME_PLACEHOLDER, view);
    EXPECT_EQ(report_result(record, front), Er_COMM);

    EXPECT_EQ(front.titles, std::vector<std::string>{"Ostrel"});
    EXPECT_EQ(front.log, std::vector<std::string>{"51 : Communication error."});
    EXPECT_EQ(peer.line, Bytes{EOT});
    EXPECT_FALSE(record.file) << "no heading replaced the placeholder: " << *record.file;
    EXPECT_EQ(dir.snapshot().size(), 1u);
}

}  // namespace
