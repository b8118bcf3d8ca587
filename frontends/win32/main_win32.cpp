// ostrel-gui.exe: the entry point, the main window's class and the message loop.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands.h"
#include "base/usage.h"
#include "frontends/procedures/desktop.h"
#include "frontends/procedures/desktop_command_line.h"
#include "frontends/procedures/desktop_demo.h"
#include "main_procedure.h"
#include "message_loop_win32.h"

#include "procedure_bridge_win32.h"

namespace {

constexpr const char* MAIN_CLASS = "Ostrel";

HINSTANCE instance = nullptr;

// The words after the program's name, as the system hands them over: the options, each a word,
// then the file as one word whatever blanks it holds. The shell quotes a path with blanks in it;
// those quotes are no part of the name.
std::vector<std::string> command_line_words(std::string_view text) {
    std::vector<std::string> words;
    for (;;) {
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            return words;
        }
        text.remove_prefix(first);
        if (!text.starts_with('-')) {
            break;
        }
        const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
        words.emplace_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    text = text.substr(0, text.find_last_not_of(" \t") + 1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    words.emplace_back(text);
    return words;
}

// A text for the user when there is no window yet: on the console the program was started from
// (its standard output or error, where it has them), else in a message box.
void tell(const std::string& text, bool error) {
    HANDLE out = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) {
        if (AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
            out = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
        }
    }
    DWORD written = 0;
    if (out != nullptr && out != INVALID_HANDLE_VALUE &&
        WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0) {
        return;
    }
    MessageBoxA(nullptr, text.c_str(), DESKTOP_PROGRAM, error ? MB_ICONSTOP | MB_OK : MB_OK);
}

LRESULT CALLBACK main_window_class_procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
    return run_window_procedure(main_window_procedure(), window, message, wparam, lparam);
}

bool register_main_class() {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = main_window_class_procedure;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconA(instance, PROGRAM_ICON);
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszMenuName = MAIN_MENU;
    window_class.lpszClassName = MAIN_CLASS;
    return RegisterClassA(&window_class) != 0;
}

}  // namespace

HINSTANCE program_instance() {
    return instance;
}

int WINAPI WinMain(HINSTANCE this_instance, HINSTANCE previous, LPSTR command_line, int show) {
    Cause refused;
    const std::optional<DesktopCommandLine> options = read_desktop_command_line(
        command_line_words(command_line != nullptr ? command_line : ""), refused);
    if (!options) {
        tell(usage_line(DESKTOP_PROGRAM, refused) + "\n", true);
        return EXIT_USAGE;
    }
    if (options->help || options->version) {
        tell(options->help ? desktop_help_text() : desktop_version_text(), false);
        return 0;
    }
    desktop.command_line = options->file;
    DesktopDemo demo;
    if (std::string error; options->demo && !demo.start(error)) {
        tell(std::string(DESKTOP_PROGRAM) + ": " + error + "\n", true);
        return 1;
    }
    instance = this_instance;
    // Every copy of the program has classes of its own here, so `previous` is always null and
    // each copy registers the class.
    if (previous == nullptr && !register_main_class()) {
        return 0;
    }
    const HWND window =
        CreateWindowA(MAIN_CLASS, PRODUCT_NAME, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 0;
    }
    if (options->demo) {
        demo.greet();
    }
    ShowWindow(window, show);
    UpdateWindow(window);
    const int exit_code = run_message_loop();
    return exit_code;
}
