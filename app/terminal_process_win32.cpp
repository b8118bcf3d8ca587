#include <windows.h>

#include "terminal_process.h"
#include "windows_command_line.h"

namespace {

constexpr const char* PROGRAM = "ostrel-terminal.exe";

HANDLE handle_of(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

// One line, read a byte at a time so that nothing after it is taken from the pipe. The terminal
// ends its lines with LF alone; a CR before it is no part of the line.
bool read_line(HANDLE pipe, std::string& line) {
    char byte;
    DWORD got = 0;
    while (ReadFile(pipe, &byte, 1, &got, nullptr) != 0 && got == 1) {
        if (byte == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return true;
        }
        line += byte;
    }
    return false;
}

}  // namespace

TerminalProcess::~TerminalProcess() {
    if (process_ != -1) {
        TerminateProcess(handle_of(process_), 0);
        WaitForSingleObject(handle_of(process_), INFINITE);
        CloseHandle(handle_of(process_));
    }
    if (output_ != -1) {
        CloseHandle(handle_of(output_));
    }
}

bool TerminalProcess::start(const std::vector<std::string>& arguments, TerminalLine line) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (CreatePipe(&reading, &writing, &inherited, 0) == 0) {
        return false;
    }
    // Only the writing end goes to the child.
    SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
    output_ = reinterpret_cast<std::intptr_t>(reading);

    std::vector<std::string> words = {terminal_program(PROGRAM)};
    for (std::string& word : terminal_line_words(line)) {
        words.push_back(std::move(word));
    }
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::string command_line = windows_command_line(words);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writing;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    // No console window of its own: the desktop program has none to share.
    const BOOL made = CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                                     CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started);
    CloseHandle(writing);
    if (made == 0) {
        return false;
    }
    CloseHandle(started.hThread);
    process_ = reinterpret_cast<std::intptr_t>(started.hProcess);
    return read_line(reading, device_) && !device_.empty();
}

std::string TerminalProcess::finish() {
    std::string output;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(handle_of(output_), buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
        output.append(buffer, got);
    }
    if (process_ != -1) {
        WaitForSingleObject(handle_of(process_), INFINITE);
        CloseHandle(handle_of(process_));
        process_ = -1;
    }
    return output;
}
