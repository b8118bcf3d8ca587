#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands.h"
#include "app/receive_loop.h"
#include "app/transfer_options.h"
#include "protocol/frames.h"
#include "serial/dispatch.h"
#include "serial/timer.h"
#include "tests/support/command_world.h"
#include "tests/support/memory_port.h"
#include "tests/support/recording_frontend.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_clock.h"

namespace {

constexpr Millis MINUTE = 60'000;
constexpr Millis HOUR = 60 * MINUTE;

class CountingView : public TransferView {
  public:
    void begin_transfer() override { ++begun; }
    void end_transfer() override { ++ended; }
    int begun = 0;
    int ended = 0;
};

// The loop over the in-memory port, in virtual time.
class ReceiveLoopTest : public ::testing::Test {
  protected:
    // A stop signal (Ctrl-C, SIGTERM) once the virtual clock has reached `at`.
    void stop_at(Millis at) {
        front.on_pump = [this, at](RecordingFrontend& f) {
            if (clock.now() >= at) {
                f.send_stop_signal();
            }
        };
    }

    ResultCode loop() { return receive_loop(options, dir / NAME_PLACEHOLDER, view); }

    VirtualClock clock;
    MemoryPort peer{clock};
    RecordingFrontend front{clock, &peer};
    CountingView view;
    TempDir dir;
    TransferOptions options = command_world(clock, &peer, front);
};

// No time-out runs while no terminal calls: no EOT every 30 seconds, no result line, and every
// wait sleeps as long as the idle timer allows.
TEST_F(ReceiveLoopTest, WaitsForATerminalWithoutATimeLimitAsleep) {
    stop_at(3 * HOUR);

    EXPECT_EQ(loop(), Er_NOERROR);

    EXPECT_TRUE(front.log.empty());
    EXPECT_TRUE(peer.line.empty());
    EXPECT_LE(front.waits, 3 * HOUR / IDLE_INTERVAL + 2);
    EXPECT_EQ(view.begun, 1);
    EXPECT_EQ(view.ended, 1);
    EXPECT_FALSE(peer.is_open);
}

TEST_F(ReceiveLoopTest, BytesBeforeTheEnqAreLeftOutAndTheEnqBeginsTheReceive) {
    peer.deliver({0x00, 0x7F, NAK}, 9 * MINUTE);
    peer.deliver_damaged(ENQ, CE_RXPARITY, 10 * MINUTE);
    peer.deliver({ENQ}, 11 * MINUTE);
    // A stop once the receive has answered, in the middle of it.
    front.on_pump = [this](RecordingFrontend& f) {
        if (!peer.writes.empty()) {
            f.press_abort();
        }
    };

    EXPECT_EQ(loop(), Er_NOERROR);

    ASSERT_EQ(peer.writes.size(), 2u);
    EXPECT_EQ(peer.writes[0], Bytes{ACK});
    EXPECT_EQ(peer.writes[1], Bytes{EOT}) << "the abort tells the terminal";
    EXPECT_EQ(front.log, std::vector<std::string>{"90 : Aborted by break key."});
}

// A line that brings nothing but noise between transfers never gives the wait a gap: Ctrl-C is
// served all the same, within a tick.
TEST_F(ReceiveLoopTest, AStopEndsTheWaitWhileTheLineFloods) {
    const Millis stop = clock.now() + 5 * 1000 + 5;
    stop_at(stop);
    peer.flood(clock, 'x');

    EXPECT_EQ(loop(), Er_NOERROR);

    EXPECT_LE(clock.now() - stop, STREAM_TURN_MS);
    EXPECT_TRUE(front.log.empty());
    EXPECT_TRUE(peer.line.empty());
}

// A receive that ran out of time while its last look found the port empty leaves nothing behind
// for the next terminal: when that one's ENQ is already waiting, it is answered at once.
TEST_F(ReceiveLoopTest, AnEnqWaitingAfterATimedOutReceiveIsAnsweredAtOnce) {
    peer.deliver({ENQ});
    peer.on_write = [](MemoryPort& line, const Bytes& written) {
        if (written == Bytes{ACK} && line.writes.size() == 1) {
            line.deliver({0x01, 'S', 'T', 'O', 'C', 'K'});  // a heading that breaks off
        } else if (written == Bytes{EOT}) {
            line.deliver({ENQ});  // the next terminal, calling before the loop looks again
        }
    };
    front.on_pump = [this](RecordingFrontend& f) {
        if (peer.writes.size() >= 3) {
            f.send_stop_signal();
        }
    };

    EXPECT_EQ(loop(), Er_NOERROR);

    ASSERT_GE(peer.writes.size(), 3u);
    EXPECT_EQ(peer.writes[1], Bytes{EOT}) << "the heading's time-out";
    EXPECT_EQ(peer.writes[2], Bytes{ACK});
    EXPECT_LE(peer.write_times[2] - peer.write_times[1], TICK_MS);
}

TEST_F(ReceiveLoopTest, APortThatGoesAwayWhileWaitingEndsTheLoopWithItsCause) {
    front.on_pump = [this](RecordingFrontend&) { peer.went_away = clock.now() >= HOUR; };

    EXPECT_EQ(loop(), Er_PORT);

    EXPECT_EQ(front.log, std::vector<std::string>{"75 : Designated Port not available."});
    ASSERT_EQ(front.causes.size(), 1u);
    EXPECT_NE(front.causes[0].find("the device went away"), std::string::npos) << front.causes[0];
}

TEST_F(ReceiveLoopTest, APortThatCannotBeOpenedOrAFolderThatIsNotThereEndsItAtOnce) {
    peer.open_fails = true;
    EXPECT_EQ(loop(), Er_PORT);
    EXPECT_EQ(front.log, std::vector<std::string>{"75 : Designated Port not available."});

    peer.open_fails = false;
    front.log.clear();
    EXPECT_EQ(receive_loop(options, dir / "MISSING/" + NAME_PLACEHOLDER, view), Er_PATH);
    EXPECT_EQ(front.log, std::vector<std::string>{"71 : Path not found."});
    EXPECT_TRUE(peer.opened_device.empty()) << "the port is not opened for a folder not there";
}

}  // namespace
