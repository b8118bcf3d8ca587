#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/loop_port.h"
#include "app/receive_loop.h"
#include "app/transfer_options.h"
#include "protocol/frames.h"
#include "serial/dispatch.h"
#include "serial/port_return.h"
#include "serial/timer.h"
#include "tests/support/command_world.h"
#include "tests/support/memory_port.h"
#include "tests/support/recording_frontend.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_clock.h"

namespace {

constexpr Millis MINUTE = 60'000;
constexpr Millis HOUR = 60 * MINUTE;

// Counts the calls, so that a test can tell one begin and one end for the whole wait from a pair
// per round.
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
    // Virtual time since the test began.
    Millis elapsed() { return clock.now() - start; }

    VirtualClock clock;
    MemoryPort peer{clock};
    RecordingFrontend front{clock, &peer};
    CountingView view;
    TempDir dir;
    TransferOptions options = command_world(clock, &peer, front);
    const Millis start = clock.now();
};

// No time-out runs while no terminal calls: no EOT every 30 seconds, no result line, and every
// wait sleeps as long as the idle timer allows.
TEST_F(ReceiveLoopTest, WaitsForATerminalWithoutATimeLimitAsleep) {
    stop_at(3 * HOUR);

    EXPECT_EQ(loop(), Er_NOERROR);

    EXPECT_TRUE(front.log.empty());
    EXPECT_TRUE(peer.line.empty());
    // Three hours are 10,800,000 ms; divided by the idle interval that gives the number of full
    // sleeps, with two to spare for the start and the stop. A loop that polled more often would
    // exceed it.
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

// Whether some cause line holds the text, and how many do.
std::size_t causes_with(const RecordingFrontend& front, const std::string& text) {
    std::size_t count = 0;
    for (const std::string& cause : front.causes) {
        count += cause.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// An adapter pulled out after an hour and put back after two: the loop says so once, waits
// asleep, and opens the same name again with the same settings, in the same run.
TEST_F(ReceiveLoopTest, ADeviceThatGoesIsWaitedForAndOpenedAgainWithTheSameSettings) {
    bool pulled = false;
    front.on_pump = [&](RecordingFrontend& f) {
        if (!pulled && elapsed() >= HOUR) {
            pulled = true;
            peer.went_away = true;
            peer.open_fault = PortFault::missing;
        }
        if (elapsed() >= 2 * HOUR) {
            peer.open_fault = PortFault::none;
        }
        if (elapsed() >= 3 * HOUR) {
            f.send_stop_signal();
        }
    };

    EXPECT_EQ(loop(), Er_NOERROR);

    EXPECT_TRUE(front.log.empty()) << "no result line: no transfer ended";
    EXPECT_EQ(causes_with(front, "the device went away"), 1u);
    EXPECT_EQ(causes_with(front, "waiting for it under this name"), 1u);
    EXPECT_EQ(causes_with(front, "the device is there again"), 1u);
    EXPECT_EQ(front.causes.size(), 2u);
    ASSERT_EQ(peer.configurations.size(), 2u);
    EXPECT_EQ(peer.configurations[0], peer.configurations[1]);
    // Asleep while it waits: a look a second at most, where the system cannot tell of the device.
    EXPECT_LE(peer.open_times.size(), std::size_t{HOUR / LOOK_AGAIN_MS + 2});
    EXPECT_TRUE(peer.is_open == false);
}

TEST_F(ReceiveLoopTest, ALoopStartedBeforeItsDeviceWaitsForItAndSaysWhenItCame) {
    peer.open_fault = PortFault::missing;
    front.on_pump = [&](RecordingFrontend& f) {
        if (elapsed() >= 10 * MINUTE) {
            peer.open_fault = PortFault::none;
        }
        if (elapsed() >= HOUR) {
            f.send_stop_signal();
        }
    };

    EXPECT_EQ(loop(), Er_NOERROR);

    EXPECT_TRUE(front.log.empty());
    EXPECT_EQ(causes_with(front, "no such device"), 1u);
    EXPECT_EQ(causes_with(front, "the device is there again"), 1u);
    EXPECT_EQ(peer.configurations.size(), 1u);
    EXPECT_GE(peer.open_times.back() - start, 10 * MINUTE);
}

// Another adapter under the name (a cradle's cable moved to the next one's adapter) is closed at
// once, said once, and the right one waited for.
TEST_F(ReceiveLoopTest, AnotherDeviceUnderTheNameIsNotReceivedFrom) {
    peer.device_identity = "USB serial A1 (0403:6001)";
    int stage = 0;
    front.on_pump = [&](RecordingFrontend& f) {
        const Millis now = elapsed();
        if (stage == 0 && now >= HOUR) {
            stage = 1;
            peer.went_away = true;
            peer.device_identity = "USB serial B2 (0403:6001)";
        } else if (stage == 1 && now >= 2 * HOUR) {
            stage = 2;
            peer.device_identity = "USB serial A1 (0403:6001)";
        } else if (now >= 3 * HOUR) {
            f.send_stop_signal();
        }
    };

    EXPECT_EQ(loop(), Er_NOERROR);

    EXPECT_EQ(causes_with(front,
                          "another device is there: USB serial B2 (0403:6001), not USB serial A1 "
                          "(0403:6001)"),
              1u);
    EXPECT_EQ(causes_with(front, "the device is there again"), 1u);
    // The other one is closed as soon as it is known; the right one opened again.
    EXPECT_FALSE(peer.is_open);
    EXPECT_GT(peer.open_times.size(), 3u);
}

struct AbsentCase {
    const char* name;
    PortFault fault;
    Millis lasting;    // how long the open fails so
    std::size_t told;  // cause lines of the wait (besides the one of the return)
    // How soon after that it opens. A missing node is watched for, and the watch has no news in
    // virtual time: the bound of its sleep shows.
    Millis opened_within;
};

class AbsentDevice : public ReceiveLoopTest, public ::testing::WithParamInterface<AbsentCase> {};

// A node that udev has made but not yet given its group is tried again at once, without a word.
TEST_P(AbsentDevice, IsToldOnlyWhenItMatters) {
    const AbsentCase& c = GetParam();
    peer.open_fault = c.fault;
    front.on_pump = [&](RecordingFrontend& f) {
        if (elapsed() >= c.lasting) {
            peer.open_fault = PortFault::none;
        }
        // A minute after it is surely open again and has stayed so.
        if (elapsed() >= c.lasting + 2 * c.opened_within + SETTLE_MS + MINUTE) {
            f.send_stop_signal();
        }
    };

    EXPECT_EQ(loop(), Er_NOERROR);

    EXPECT_EQ(front.causes.size(), c.told + 1) << ::testing::PrintToString(front.causes);
    EXPECT_EQ(peer.configurations.size(), 1u);
    // The pump that lifts the fault comes at the end of one pause: the open after the next.
    EXPECT_LE(peer.open_times.back() - start - c.lasting, 2 * c.opened_within)
        << ::testing::PrintToString(peer.open_times);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AbsentDevice,
    ::testing::Values(AbsentCase{"DeniedForAMoment", PortFault::denied, 500, 0, LOOK_AGAIN_MS},
                      AbsentCase{"DeniedForLong", PortFault::denied, 10 * MINUTE, 1, LOOK_AGAIN_MS},
                      AbsentCase{"HeldByAnother", PortFault::busy, 10 * MINUTE, 1, LOOK_AGAIN_MS},
                      AbsentCase{"Missing", PortFault::missing, 10 * MINUTE, 1, IDLE_INTERVAL}),
    [](const auto& info) { return std::string(info.param.name); });

// The pauses between `count` dials in a row that fail: 1, 2, 4, 8, 16 s, then 30 s.
std::vector<Millis> dial_pauses(std::size_t count) {
    std::vector<Millis> pauses;
    for (Millis pause = 1000; pauses.size() < count; pause = std::min<Millis>(2 * pause, 30'000)) {
        pauses.push_back(pause);
    }
    return pauses;
}

// A terminal server that does not answer is dialled again after 1, 2, 4 ... up to 30 s. One that
// takes the connection and hangs up at once (its own device missing) gives no good connection:
// the pauses go on growing. After a good one they start short again.
TEST_F(ReceiveLoopTest, ATerminalServerIsDialledAgainAfterGrowingPauses) {
    options.line.port_devices[0] = "socket://127.0.0.1:2001";
    peer.open_fault = PortFault::other;
    enum class Server { refuses, hangs_up, serves, gone } server = Server::refuses;
    front.on_pump = [&](RecordingFrontend& f) {
        const Millis now = elapsed();
        if (server == Server::refuses && now >= 3 * MINUTE) {
            server = Server::hangs_up;
            peer.open_fault = PortFault::none;
        } else if (server == Server::hangs_up && now >= 4 * MINUTE) {
            server = Server::serves;
        } else if (server == Server::serves && now >= peer.open_times.back() - start + SETTLE_MS) {
            server = Server::gone;
            peer.went_away = true;
            peer.open_fault = PortFault::other;
        } else if (now >= 7 * MINUTE) {
            f.send_stop_signal();
        }
        if (server == Server::hangs_up && peer.is_open) {
            peer.went_away = true;
        }
    };

    EXPECT_EQ(loop(), Er_NOERROR);

    std::vector<Millis> pauses;
    for (std::size_t i = 1; i < peer.open_times.size(); ++i) {
        pauses.push_back(peer.open_times[i] - peer.open_times[i - 1]);
    }
    // Refused up to the dial at 181 s; taken and hung up at 211 s, after which the pause is 30 s
    // again (and the settling's second: the recording front end's wait does not end on a
    // hang-up); taken at 242 s and good: it goes after the settling and the idle wait, and the
    // pauses start at a second again.
    std::vector<Millis> expected = dial_pauses(11);
    expected.insert(expected.end(), {SETTLE_MS + 30000, SETTLE_MS + IDLE_INTERVAL});
    const std::vector<Millis> again = dial_pauses(8);
    expected.insert(expected.end(), again.begin(), again.end());
    EXPECT_EQ(pauses, expected);
    // The hang-up is told once, as the reason the server is waited for; its return once.
    EXPECT_EQ(causes_with(front, "the device went away"), 2u)
        << ::testing::PrintToString(front.causes);
    EXPECT_EQ(causes_with(front, "the device is there again"), 1u);
}

TEST_F(ReceiveLoopTest, APortThatCannotBeServedOrAFolderThatIsNotThereEndsItAtOnce) {
    peer.open_fault = PortFault::not_a_port;
    EXPECT_EQ(loop(), Er_PORT);
    EXPECT_EQ(front.log, std::vector<std::string>{"75 : Designated Port not available."});

    peer.open_fault = PortFault::none;
    peer.configure_fails = true;
    front.log.clear();
    EXPECT_EQ(loop(), Er_OPTION);
    EXPECT_EQ(front.log, std::vector<std::string>{" 9 : Option mismatch."});

    peer.configure_fails = false;
    peer.opened_device.clear();
    front.log.clear();
    EXPECT_EQ(receive_loop(options, dir / "MISSING/" + NAME_PLACEHOLDER, view), Er_PATH);
    EXPECT_EQ(front.log, std::vector<std::string>{"71 : Path not found."});
    EXPECT_TRUE(peer.opened_device.empty()) << "the port is not opened for a folder not there";
}

}  // namespace
