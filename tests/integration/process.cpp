#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "pseudo_terminal.h"

extern char** environ;

namespace {

// This process's environment with the entries given put in (NAME=VALUE replaces NAME).
std::vector<std::string> environment_with(const std::vector<std::string>& entries) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The '=' stays in the name, so that a given HOMEPAGE=x does not displace HOME.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : entries) {
            replaced = replaced || given.starts_with(name);
        }
        if (!replaced) {
            result.push_back(text);
        }
    }
    result.insert(result.end(), entries.begin(), entries.end());
    return result;
}

// The pointers lead into the strings themselves, so words must stay alive and unchanged while they
// are used. The null at the end marks where the list stops.
std::vector<char*> pointers_to(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

pid_t spawn(const std::vector<std::string>& argv, int out_fd, int err_fd,
            const std::vector<std::string>& environment = {}) {
    // A copy, because posix_spawn takes pointers to non-const characters.
    std::vector<std::string> words = argv;
    std::vector<char*> pointers = pointers_to(words);
    std::vector<std::string> variables = environment_with(environment);
    std::vector<char*> variable_pointers = pointers_to(variables);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The duplicates on descriptors 1 and 2 stay open in the new program, while the originals,
    // opened with O_CLOEXEC, close as it starts.
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first word must be a path. It returns the error
    // number itself.
    const int failed = posix_spawn(&pid, words[0].c_str(), &actions, nullptr, pointers.data(),
                                   variable_pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    return pid;
}

constexpr double MICROS_PER_SECOND = 1e6;

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / MICROS_PER_SECOND;
}

// Waits for the end of the process; its status and what it cost go into `finished`.
void reap(pid_t pid, Finished& finished) {
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child along with its status.
    wait4(pid, &status, 0, &usage);
    // A process killed by SIGKILL, signal 9, gives 128 + 9 = 137.
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    finished.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    finished.peak_rss_kb = usage.ru_maxrss;
}

// Reads both pipes to their ends without letting either fill up; on_err runs whenever more came
// on the second.
void drain(int out_fd, int err_fd, std::string& out, std::string& err,
           const std::function<void()>& on_err = {}) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open_count = 2;
    while (open_count > 0) {
        // Waits on both at once: reading one to its end first could leave the program blocked on
        // the other, full one.
        poll(fds, 2, -1);
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(count));
                if (i == 1 && on_err) {
                    on_err();
                }
            } else {
                // Reached at end of file and on a read error, such as EIO from a terminal. poll
                // skips a negative descriptor; closing the real one is left to the caller.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

}  // namespace

std::string program_path(const std::string& name) {
    return std::string(OSTREL_BIN_DIR) + "/" + name;
}

Finished run_program(const std::vector<std::string>& argv) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    const pid_t pid = spawn(argv, out[1], err[1]);
    // While this process held a write end, the pipe would never report its end and drain would not
    // return.
    close(out[1]);
    close(err[1]);
    Finished finished;
    drain(out[0], err[0], finished.out, finished.err);
    close(out[0]);
    close(err[0]);
    // Reaped only after draining, since a program with a full pipe cannot exit.
    reap(pid, finished);
    return finished;
}

Finished run_on_terminal(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment, const ErrorWatch& on_error) {
    const PseudoTerminal terminal;
    // O_NOCTTY keeps the device from becoming this process's controlling terminal.
    const int slave = open(terminal.device().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    int out[2];
    if (slave < 0 || pipe2(out, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    const pid_t pid = spawn(argv, out[1], slave, environment);
    close(out[1]);
    close(slave);
    Finished finished;
    // The terminal ends (EIO) once the program and everything it started let go of it.
    drain(out[0], terminal.master(), finished.out, finished.err, [&] {
        if (on_error) {
            on_error(finished.err, pid);
        }
    });
    close(out[0]);
    reap(pid, finished);
    return finished;
}

bool has_open(pid_t pid, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // When the process is gone or its folder may not be read, error is set and the answer is
    // false.
    for (fs::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code unreadable;
        // The link's text is compared as it is, so path must be absolute and free of symbolic
        // links.
        if (fs::read_symlink(entry->path(), unreadable) == path) {
            return true;
        }
    }
    return false;
}

double cpu_seconds_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) {
        return -1;
    }
    // utime and stime are the 14th and 15th fields; the second, the command's name, is in
    // parentheses and may hold blanks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index >= 14) {
            ticks += std::stol(field);
        }
    }
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

Background::Background(const std::vector<std::string>& argv) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    pid_ = spawn(argv, out[1], err[1]);
    close(out[1]);
    close(err[1]);
    out_fd_ = out[0];
    err_fd_ = err[0];
}

Background::~Background() {
    // After wait the id is -1; the old number may by then belong to another process.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(out_fd_);
    close(err_fd_);
}

namespace {

// A line, without its line feed; what came when the time ran out or the output ended first.
std::string line_of(int fd, int timeout_ms, bool& ended) {
    std::string line;
    pollfd readable{fd, POLLIN, 0};
    char byte;
    ended = false;
    while (poll(&readable, 1, timeout_ms) == 1) {
        if (read(fd, &byte, 1) != 1) {
            ended = true;
            break;
        }
        if (byte == '\n') {
            break;
        }
        line += byte;
    }
    return line;
}

std::string line_of(int fd, int timeout_ms) {
    bool ended = false;
    return line_of(fd, timeout_ms, ended);
}

bool await_line_of(int fd, const std::string& text, int timeout_ms, std::string& seen) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (auto left = deadline - std::chrono::steady_clock::now(); left.count() > 0;
         left = deadline - std::chrono::steady_clock::now()) {
        bool ended = false;
        const std::string line = line_of(
            fd, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()),
            ended);
        if (!line.empty()) {
            seen += line + "\n";
        }
        if (line.find(text) != std::string::npos) {
            return true;
        }
        if (ended) {
            break;
        }
    }
    return false;
}

}  // namespace

std::string Background::read_line(int timeout_ms) {
    return line_of(out_fd_, timeout_ms);
}

std::string Background::read_error_line(int timeout_ms) {
    return line_of(err_fd_, timeout_ms);
}

bool Background::await_line(const std::string& text, int timeout_ms, std::string& seen) {
    return await_line_of(out_fd_, text, timeout_ms, seen);
}

bool Background::await_error_line(const std::string& text, int timeout_ms, std::string& seen) {
    return await_line_of(err_fd_, text, timeout_ms, seen);
}

Finished Background::wait() {
    Finished finished;
    drain(out_fd_, err_fd_, finished.out, finished.err);
    reap(pid_, finished);
    pid_ = -1;
    return finished;
}

void Background::stop() {
    if (pid_ > 0) {
        // pid_ is kept, so that wait or the destructor still reaps the process.
        kill(pid_, SIGKILL);
    }
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}
