#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "terminal_process.h"

extern char** environ;

namespace {

constexpr const char* PROGRAM = "ostrel-terminal";

// One line, read a byte at a time so that nothing after it is taken from the pipe.
bool read_line(int fd, std::string& line) {
    char byte;
    while (read(fd, &byte, 1) == 1) {
        if (byte == '\n') {
            return true;
        }
        line += byte;
    }
    return false;
}

}  // namespace

TerminalProcess::~TerminalProcess() {
    if (process_ > 0) {
        kill(static_cast<pid_t>(process_), SIGTERM);
        waitpid(static_cast<pid_t>(process_), nullptr, 0);
    }
    if (output_ >= 0) {
        close(static_cast<int>(output_));
    }
}

bool TerminalProcess::start(const std::vector<std::string>& arguments, TerminalLine line) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    const std::string program = terminal_program(PROGRAM);
    std::vector<std::string> words = {program};
    for (std::string& word : terminal_line_words(line)) {
        words.push_back(std::move(word));
    }
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    output_ = fds[0];
    if (failed != 0) {
        return false;
    }
    process_ = pid;
    return read_line(fds[0], device_) && !device_.empty();
}

std::string TerminalProcess::finish() {
    std::string output;
    char buffer[4096];
    ssize_t count;
    while ((count = read(static_cast<int>(output_), buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(count));
    }
    if (process_ > 0) {
        waitpid(static_cast<pid_t>(process_), nullptr, 0);
        process_ = -1;
    }
    return output;
}
