/*
 * Lays out one transfer in two folders and derives both programs' command lines from a single
 * direction. prepare() stores that direction, writes the files and starts the terminal; the test
 * starts the PC's program afterwards with ostrel_arguments(). target() and target_files() follow
 * the same direction, so a test that does without prepare() has to set it itself.
 */
#include "file_transfer.h"

#include <filesystem>

void FileTransfer::SetUp() {
    std::filesystem::create_directory(dir / "pc");
    std::filesystem::create_directory(dir / "terminal");
}

void FileTransfer::prepare(Direction way, const std::string& contents,
                           const std::vector<std::string>& line_options,
                           const std::vector<std::string>& role_options) {
    direction = way;
    source = contents;
    const std::string from = way == Direction::send ? "pc" : "terminal";
    dir.write(from + "/" + NAME, contents);
    // target() reads `direction`, so this line depends on the assignment above.
    dir.write(target() + "/" + NAME, OLDER_CONTENTS);
    std::vector<std::string> arguments = line_options;
    if (way == Direction::send) {
        // A terminal stays on after a transfer: it answers the PC's closing EOT again when its
        // first ACK to it was lost.
        arguments.insert(arguments.end(), {"--count", "0", "receive", "--dir", dir / "terminal"});
    } else {
        arguments.insert(arguments.end(),
                         {"send", dir / ("terminal/" + std::string(NAME)), "--fields", FIELDS});
    }
    // These go last because they belong to the role, while line options stand before its name.
    arguments.insert(arguments.end(), role_options.begin(), role_options.end());
    start_terminal(arguments);
}

std::vector<std::string> FileTransfer::ostrel_arguments() const {
    if (direction == Direction::send) {
        return {"send", dir / ("pc/" + std::string(NAME)), "--fields", FIELDS};
    }
    return {"receive", dir / "pc"};
}

std::string FileTransfer::target() const {
    return direction == Direction::send ? "terminal" : "pc";
}

std::map<std::string, std::string> FileTransfer::target_files() const {
    const std::string prefix = target() + "/";
    std::map<std::string, std::string> files;
    for (const auto& [name, contents] : dir.snapshot()) {
        if (name.starts_with(prefix)) {
            files[name.substr(prefix.size())] = contents;
        }
    }
    return files;
}

// Lines read here are used up, so events must be awaited in the order they come. An empty line
// counts as the end of the output.
bool FileTransfer::wait_for_event(const std::string& prefix) {
    for (std::string line = terminal->read_line(); !line.empty(); line = terminal->read_line()) {
        if (line.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}
