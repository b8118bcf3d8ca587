#include "terminal_process.h"

#include <filesystem>

#include "settings/settings_location.h"

std::vector<std::string> terminal_line_words(TerminalLine line) {
    if (line == TerminalLine::pseudo_terminal) {
        return {"--pty"};
    }
    return {"--listen", "127.0.0.1:0"};
}

std::string terminal_program(const char* name) {
    const std::filesystem::path beside = std::filesystem::path(executable_dir()) / name;
    std::error_code error;
    return std::filesystem::exists(beside, error) ? beside.string() : name;
}
