#include "terminal_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "settings/settings_location.h"

extern char** environ;

namespace {

std::string terminal_program() {
    const std::filesystem::path beside =
        std::filesystem::path(executable_dir()) / "ostrel-terminal";
    std::error_code error;
    return std::filesystem::exists(beside, error) ? beside.string() : "ostrel-terminal";
}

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
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (output_fd_ >= 0) {
        close(output_fd_);
    }
}

bool TerminalProcess::start(const std::vector<std::string>& arguments) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    const std::string program = terminal_program();
    std::vector<std::string> words = {program, "--pty"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const int failed =
        posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    output_fd_ = fds[0];
    if (failed != 0) {
        pid_ = -1;
        return false;
    }
    return read_line(output_fd_, device_) && !device_.empty();
}

std::string TerminalProcess::finish() {
    std::string output;
    char buffer[4096];
    ssize_t count;
    while ((count = read(output_fd_, buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(count));
    }
    if (pid_ > 0) {
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    return output;
}
