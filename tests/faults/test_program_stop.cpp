#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "file_transfer.h"
#include "record_lines.h"

namespace {

using namespace std::chrono_literals;

// A stop that comes while the program run after a receive is running: the program is told, given
// its time, killed when it takes longer or a second stop comes, and its end is told and logged.
struct ProgramStopCase {
    const char* name;
    bool loop;
    const char* on_term;  // the program's trap for SIGTERM: what it does when told to stop
    bool second_stop;
    int program_status;
    const char* told;  // after "PROGRAM FILE: "
};

void PrintTo(const ProgramStopCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramStop : public FileTransfer, public ::testing::WithParamInterface<ProgramStopCase> {
  protected:
    void SetUp() override {
        FileTransfer::SetUp();
        prepare(Direction::receive, record_lines(2, RECORD_LEN, 7));
        program = dir / "after.sh";
        // It says who it is, then waits for ever, a tenth of a second at a time. It lets go of
        // ostrel's output, so that a test whose ostrel ends without it still ends.
        dir.write("after.sh", std::string("#!/bin/sh\nexec >/dev/null 2>&1\ntrap '") +
                                  GetParam().on_term +
                                  "' TERM\necho $$ >\"$0.pid\"\nwhile :; do sleep 0.1; done\n");
        ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    }

    void TearDown() override {
        if (running > 0) {
            ::kill(running, SIGKILL);
        }
    }

    // The program's process id, once it has written it.
    pid_t program_pid() {
        for (int i = 0; i < 500; ++i) {
            const std::string pid = dir.read("after.sh.pid");
            if (!pid.empty() && pid.back() == '\n') {
                return std::stoi(pid);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    std::string program;
    pid_t running = -1;
};

TEST_P(ProgramStop, IsPassedOnBoundedToldAndLogged) {
    const ProgramStopCase& c = GetParam();
    std::vector<std::string> arguments = ostrel_arguments();
    arguments.insert(arguments.end(), {"--run", program, "--log", dir / "transfers.log"});
    if (c.loop) {
        arguments.push_back("--loop");
    }
    Background ostrel(ostrel_argv(arguments));
    running = program_pid();
    ASSERT_GT(running, 0) << "the program never ran";

    ASSERT_EQ(::kill(ostrel.pid(), SIGTERM), 0);
    if (c.second_stop) {
        std::this_thread::sleep_for(300ms);
        ASSERT_EQ(::kill(ostrel.pid(), SIGTERM), 0);
    }
    const Finished run = ostrel.wait();

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Communication Normal End.\n");
    const std::string file = dir / ("pc/" + std::string(NAME));
    EXPECT_NE(run.err.find("ostrel: " + program + " " + file + ": " + c.told), std::string::npos)
        << run.err;
    EXPECT_NE(dir.read("transfers.log").find("\"run_status\":" + std::to_string(c.program_status)),
              std::string::npos)
        << dir.read("transfers.log");
    EXPECT_EQ(::kill(running, 0), -1) << "the program is still running";
    EXPECT_EQ(dir.read("pc/" + std::string(NAME)), record_lines(2, RECORD_LEN, 7));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, ProgramStop,
    ::testing::Values(ProgramStopCase{"EndsWhenTold", false, "exit 5", false, 5, "exit status 5"},
                      ProgramStopCase{"EndsWhenToldInALoop", true, "exit 5", false, 5,
                                      "exit status 5"},
                      ProgramStopCase{"KilledAtASecondStop", false, "", true, 137,
                                      "exit status 137 (killed at a second stop)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A program that takes no notice of the stop is killed 10 s after it (with the slow tests).
INSTANTIATE_TEST_SUITE_P(
    SlowStops, ProgramStop,
    ::testing::Values(
        ProgramStopCase{"KilledAfterItsTime", false, "", false, 137,
                        "exit status 137 (killed: still running 10 s after it was asked to stop)"},
        ProgramStopCase{"KilledAfterItsTimeInALoop", true, "", false, 137,
                        "exit status 137 (killed: still running 10 s after it was asked to stop)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
