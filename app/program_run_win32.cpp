#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>

#include "program_run.h"
#include "program_stop.h"
#include "settings/system_errno.h"
#include "windows_command_line.h"

namespace {

constexpr std::int64_t WAKE_MS = 60000;
// The exit code of a program ended by TerminateProcess, as taskkill /F leaves it.
constexpr UINT KILLED_STATUS = 1;

// Names of the environment know no case here.
bool same_name(std::string_view entry, const std::string& name) {
    return entry.size() > name.size() && entry[name.size()] == '=' &&
           std::equal(name.begin(), name.end(), entry.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) ==
                      std::toupper(static_cast<unsigned char>(b));
           });
}

// This process's environment block with the variables in place of their namesakes.
std::string environment_with(const EnvironmentVariables& variables) {
    std::string block;
    char* strings = GetEnvironmentStringsA();
    for (const char* entry = strings; entry != nullptr && *entry != '\0';
         entry += std::string_view(entry).size() + 1) {
        const std::string_view text(entry);
        const bool replaced = std::any_of(variables.begin(), variables.end(),
                                          [&](const auto& v) { return same_name(text, v.first); });
        if (!replaced) {
            block.append(text);
            block += '\0';
        }
    }
    if (strings != nullptr) {
        FreeEnvironmentStringsA(strings);
    }
    for (const auto& [name, value] : variables) {
        block += name + "=" + value;
        block += '\0';
    }
    block += '\0';
    return block;
}

}  // namespace

std::string program_fault(const std::string& program) {
    char found[MAX_PATH];
    if (SearchPathA(nullptr, program.c_str(), ".exe", sizeof found, found, nullptr) == 0) {
        return "no such program";
    }
    const DWORD attributes = GetFileAttributesA(found);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return "a folder, not a program";
    }
    return {};
}

ProgramExit run_program(const std::string& program, const std::string& argument,
                        const EnvironmentVariables& variables, Frontend& frontend,
                        StopRequest& stop) {
    std::string command_line = windows_command_line({program, argument});
    std::string environment = environment_with(variables);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // No handle of this process is inherited: the port and the files stay its own.
    if (CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, environment.data(),
                       nullptr, &startup, &process) == 0) {
        set_errno_from_system();
        return {false, 0, 0, errno};
    }
    CloseHandle(process.hThread);
    // Ctrl-C reaches the program through the console they share: the stop needs no passing on.
    ProgramStop stopping(stop, monotonic_clock());
    const int ended = static_cast<int>(HandleToLong(process.hProcess));
    while (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
        if (stopping.after_turn(frontend.pump(stopping.wait_ms(WAKE_MS), ended)) ==
            ProgramStop::Action::kill) {
            TerminateProcess(process.hProcess, KILLED_STATUS);
        }
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return {true, static_cast<int>(status), 0, 0, stopping.killed()};
}
