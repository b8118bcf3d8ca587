// ostrel-gui.exe: the entry point, the main window's class and the message loop.
#include <string>
#include <string_view>

#include "app/commands.h"
#include "frontends/procedures/desktop.h"
#include "main_procedure.h"
#include "message_loop_win32.h"

#include "procedure_bridge_win32.h"

namespace {

constexpr const char* MAIN_CLASS = "Ostrel";

HINSTANCE instance = nullptr;

// The file named after the program's name, as the system hands it over. The shell quotes a path
// with blanks in it; those quotes are no part of the name.
std::string command_line_file(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    return std::string(text);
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
    desktop.command_line = command_line_file(command_line != nullptr ? command_line : "");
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
    ShowWindow(window, show);
    UpdateWindow(window);
    const int exit_code = run_message_loop();
    return exit_code;
}
