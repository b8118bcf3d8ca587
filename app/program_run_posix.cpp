#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <vector>

#include "base/system_text.h"
#include "program_run.h"
#include "program_stop.h"

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace {

// With a descriptor that tells of the program's end the wait sleeps; without one (a kernel before
// pidfd_open) it looks this often.
constexpr std::int64_t WAKE_MS = 60000;
constexpr std::int64_t LOOK_MS = 100;

// Why the file at the path cannot be started; empty when it can.
std::string run_fault(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? "no such program" : system_text(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return "a folder, not a program";
    }
    if (!S_ISREG(info.st_mode)) {
        return "not a file that can be run";
    }
    if (::access(path.c_str(), X_OK) != 0) {
        return "may not be run: it has no run permission for you";
    }
    return {};
}

// The service manager's, for this program alone: a program run after a receive that sent to it
// would speak for the receiver, or keep its watchdog quiet.
constexpr std::string_view SERVICE_MANAGER_VARIABLES[] = {
    "NOTIFY_SOCKET=", "WATCHDOG_USEC=", "WATCHDOG_PID="};

std::vector<std::string> environment_with(const EnvironmentVariables& variables) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (std::any_of(std::begin(SERVICE_MANAGER_VARIABLES), std::end(SERVICE_MANAGER_VARIABLES),
                        [&](std::string_view name) { return text.starts_with(name); })) {
            continue;
        }
        const bool replaced = std::any_of(variables.begin(), variables.end(), [&](const auto& v) {
            return text.size() > v.first.size() && text.starts_with(v.first) &&
                   text[v.first.size()] == '=';
        });
        if (!replaced) {
            entries.emplace_back(text);
        }
    }
    for (const auto& [name, value] : variables) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

// The pointers lead into the strings of texts, which must stay alive and unchanged while the list
// is in use. The null at the end is what the spawn call stops at.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

ProgramExit ended(int wait_status, ProgramKill killed) {
    if (WIFSIGNALED(wait_status)) {
        return {true, 128 + WTERMSIG(wait_status), WTERMSIG(wait_status), 0, killed};
    }
    return {true, WEXITSTATUS(wait_status), 0, 0, killed};
}

}  // namespace

std::string program_fault(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return run_fault(program);
    }
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // An empty entry is the current folder.
        if (run_fault((folder.empty() ? std::string(".") : std::string(folder)) + "/" + program)
                .empty()) {
            return {};
        }
        if (colon == std::string_view::npos) {
            return "no such program on the PATH";
        }
        folders.remove_prefix(colon + 1);
    }
}

ProgramExit run_program(const std::string& program, const std::string& argument,
                        const EnvironmentVariables& variables, Frontend& frontend,
                        StopRequest& stop) {
    std::vector<std::string> arguments = {program, argument};
    std::vector<std::string> environment = environment_with(variables);
    const std::vector<char*> argv = pointers_to(arguments);
    const std::vector<char*> envp = pointers_to(environment);
    pid_t pid = -1;
    if (const int error =
            ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data());
        error != 0) {
        return {false, 0, 0, error};
    }
    // Readable once the program has ended (Linux 5.3 on).
    const int ended_fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    ProgramStop stopping(stop, monotonic_clock());
    int wait_status = 0;
    for (;;) {
        const pid_t waited = ::waitpid(pid, &wait_status, WNOHANG);
        if (waited == pid || (waited < 0 && errno != EINTR)) {
            break;
        }
        const std::int64_t wake_ms = ended_fd >= 0 ? WAKE_MS : LOOK_MS;
        switch (stopping.after_turn(frontend.pump(stopping.wait_ms(wake_ms), ended_fd))) {
            case ProgramStop::Action::pass_on:
                ::kill(pid, SIGTERM);
                break;
            case ProgramStop::Action::kill:
                ::kill(pid, SIGKILL);
                break;
            case ProgramStop::Action::none:
                break;
        }
    }
    if (ended_fd >= 0) {
        ::close(ended_fd);
    }
    return ended(wait_status, stopping.killed());
}
