// The services of a Linux site: systemd's units, logrotate's files, the log's group.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "serial/device_access_posix.h"
#include "service_units.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A rotated file's number: 3 for LOG.3 and LOG.3.gz; nullopt for another name.
std::optional<int> rotation_of(const std::string& name, const std::string& log_name) {
    if (!name.starts_with(log_name + ".")) {
        return std::nullopt;
    }
    std::string number = name.substr(log_name.size() + 1);
    if (number.ends_with(".gz")) {
        number.resize(number.size() - 3);
    }
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::atoi(number.c_str());
}

}  // namespace

constexpr const char* RECEIVERS_LOG = "/var/log/ostrel-receive/transfers.log";

std::vector<std::string> service_logs_default() {
    return {RECEIVERS_LOG};
}

std::string service_logs_help() {
    return std::string("the receivers' log, ") + RECEIVERS_LOG;
}

bool read_log_with_rotated(const std::string& log, std::vector<std::string>& lines) {
    const fs::path path(log);
    const std::string name = path.filename().string();
    std::vector<std::pair<int, fs::path>> rotated;
    std::error_code error;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        if (const auto number = rotation_of(entry->path().filename().string(), name)) {
            rotated.emplace_back(*number, entry->path());
        }
    }
    // The highest number is the oldest.
    std::sort(rotated.begin(), rotated.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [number, file] : rotated) {
        read_log_lines(file.string(), lines);
    }
    if (::access(log.c_str(), R_OK) != 0) {
        return false;
    }
    return read_log_lines(log, lines);
}

std::string log_access_hint(const std::string& log) {
    struct stat node {};
    std::string judged = log;
    if (::stat(log.c_str(), &node) != 0) {
        judged = fs::path(log).parent_path().string();
        if (::stat(judged.c_str(), &node) != 0) {
            return {};
        }
    }
    // The hint speaks of opening a device: reading a log asks the same of its group.
    return access_hint(node, this_user());
}

std::optional<std::string> unit_state(const std::string& unit) {
    int out[2];
    if (::pipe(out) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string command = "systemctl", verb = "is-active", name = unit;
    char* argv[] = {command.data(), verb.data(), name.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "systemctl", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string said;
    char chunk[256];
    for (ssize_t got; spawned == 0 && (got = ::read(out[0], chunk, sizeof chunk)) != 0;) {
        if (got > 0) {
            said.append(chunk, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid) {
        return std::nullopt;
    }
    while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) {
        said.pop_back();
    }
    // Without systemd running, systemctl says why on standard error and nothing here.
    if (said.empty() || said.find_first_of(" \n") != std::string::npos) {
        return std::nullopt;
    }
    return said;
}
