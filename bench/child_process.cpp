#include "bench/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <optional>
#include <string_view>
#include <thread>

extern char** environ;

namespace {

constexpr int SIGNAL_STATUS_BASE = 128;
constexpr double MICROS_PER_SECOND = 1e6;
constexpr std::string_view HIGH_WATER = "VmHWM:";
constexpr auto WATCH_STEP = std::chrono::milliseconds(2);

constexpr const char* NOWHERE = "/dev/null";

void give_streams(posix_spawn_file_actions_t& actions, const ChildStart& start) {
    if (start.in == NO_STREAM) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, NOWHERE, O_RDONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, start.in, STDIN_FILENO);
    }
    // Standard error is set up before standard output, because the actions run in order and an
    // output without a stream of its own is copied from standard error, log file included.
    if (!start.log.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, start.log.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
    }
    posix_spawn_file_actions_adddup2(&actions, start.out == NO_STREAM ? STDERR_FILENO : start.out,
                                     STDOUT_FILENO);
}

double seconds_of(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / MICROS_PER_SECOND;
}

// The kernel's own peak (ru_maxrss) of a child started with posix_spawn includes the peak of
// the benchmark itself, whose memory the child shared until it ran its program. The child's
// high-water mark is read instead, from its start on: it only ever grows.
std::optional<long> high_water_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(HIGH_WATER)) {
            // stol skips the blanks before the number and stops at the unit behind it.
            return std::stol(line.substr(HIGH_WATER.size()));
        }
    }
    return std::nullopt;
}

}  // namespace

// The thread holds a pointer to this object, so the object must stay at one address; Child shares
// it through a shared_ptr instead of copying it.
struct PeakWatch {
    std::atomic<bool> ended = false;
    std::atomic<long> peak_kb = 0;
    std::thread thread;

    explicit PeakWatch(pid_t pid) {
        thread = std::thread([this, pid] {
            while (!ended) {
                if (const std::optional<long> kb = high_water_kb(pid)) {
                    // Overwriting is enough, as the mark never falls. Once the child has ended its
                    // status has no such line, and the last sample stays.
                    peak_kb = *kb;
                }
                std::this_thread::sleep_for(WATCH_STEP);
            }
        });
    }

    ~PeakWatch() { stop(); }

    void stop() {
        ended = true;
        // A second stop, from the destructor after wait_child, finds nothing to join.
        if (thread.joinable()) {
            thread.join();
        }
    }
};

bool start_child(const ChildStart& start, Child& child) {
    std::vector<char*> argv;
    for (const std::string& word : start.argv) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    give_streams(actions, start);
    if (!start.dir.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, start.dir.c_str());
    }
    child.started = BenchClock::now();
    const int failed = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        child.pid = -1;
        return false;
    }
    if (start.watch_memory) {
        child.peak = std::make_shared<PeakWatch>(child.pid);
    }
    return true;
}

ChildEnd wait_child(const Child& child) {
    ChildEnd end;
    // Ended but not yet reaped, so that the watch never reads a process that took its number.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {
    }
    end.ended = BenchClock::now();
    if (child.peak) {
        child.peak->stop();
        end.peak_kb = child.peak->peak_kb;
    }
    int status = 0;
    rusage usage{};
    pid_t waited;
    while ((waited = wait4(child.pid, &status, 0, &usage)) < 0 && errno == EINTR) {
    }
    if (waited != child.pid) {
        return end;
    }
    end.status = WIFEXITED(status) ? WEXITSTATUS(status) : SIGNAL_STATUS_BASE + WTERMSIG(status);
    end.cpu_s = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    end.wakeups = usage.ru_nvcsw;
    return end;
}

double seconds_between(BenchClock::time_point from, BenchClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

std::string read_output_line(int fd) {
    std::string line;
    char c;
    // Reads single bytes so that whatever follows the newline stays in the descriptor for the next
    // reader. End of input or an error also ends the line, so an empty result may mean either that
    // or a blank line.
    while (read(fd, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}
