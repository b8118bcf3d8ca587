#include "main_window.h"

#include "app/results.h"
#include "base/cause.h"
#include "desktop.h"
#include "dialogs.h"
#include "file_commands.h"
#include "files/names.h"
#include "frontends/procedures/message_log.h"
#include "run_ports.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"
#include "view_command.h"
#include "window_frontend.h"

namespace {

// The default of the Send dialog: the command line's file, when its name passes the 8.3 check.
// A bad name is dropped without a word.
void take_command_line() {
    if (desktop.command_line.empty()) {
        return;
    }
    TransferPaths paths = split_path(desktop.command_line);
    if (paths.fname.empty() || chk_fname(paths.fname, paths.ext) == Er_NOERROR) {
        desktop.send_file_name = desktop.command_line;
    }
}

ProcResult on_create(Window window) {
    // The log draws into this window before creation returns, and the out-of-memory stop
    // destroys it, so the handle is known from here on.
    desktop.main_window = window;
    // The demo chose a file of its own.
    if (desktop.settings_path.empty()) {
        desktop.settings_path = default_settings_path(executable_dir());
    }

    const TextMetrics metrics = get_text_metrics(window);
    const Rect client = get_client_rect(window);
    const auto line_height = static_cast<std::int16_t>(metrics.height + metrics.external_leading);
    if (const ResultCode result = log_create(client.bottom - client.top, line_height)) {
        report_result({result, {}}, window_frontend);
        return -1;
    }

    if (const std::optional<std::string> problem = load_settings(desktop.settings_path)) {
        window_frontend.cause_line(
            cause_text({desktop.settings_path, *problem, BUILT_IN_SETTINGS}));
    }
    const WindowPlacement& placement = settings.window_placement;
    move_window(window, placement.x, placement.y, placement.width, placement.height, false);
    fill_file_dialog(window);
    take_command_line();
    return 0;
}

void on_size(Window window, WParam kind, LParam size) {
    if (kind == SIZE_MINIMIZED) {
        return;
    }
    WindowLogCanvas canvas(window);
    if (const ResultCode result =
            log_resize(canvas, high_word(static_cast<std::uintptr_t>(size)))) {
        report_result({result, {}}, window_frontend);
        return;
    }
    // The causes and notices wrap to the new width; a height alone changes none of their lines.
    const int width = low_word(static_cast<std::uintptr_t>(size));
    if (width != desktop.log_width && !message_log.entries.empty()) {
        log_rewrap(canvas, log_line_fits(window, width));
    }
    desktop.log_width = width;
}

// The only place where the settings are written. While a command runs the window is disabled,
// and a close that comes all the same (from the task bar, or from another program) is refused:
// it would save and destroy the window under the command's dialogs and its transfer.
void on_close(Window window) {
    if (!is_window_enabled(window)) {
        return;
    }
    restore_run_ports();
    const Rect frame = get_placement_rect(window);
    if (const std::optional<std::string> problem = save_settings(
            desktop.settings_path, {frame.left, frame.top, frame.right, frame.bottom})) {
        const std::string text =
            cause_text({desktop.settings_path, *problem, "the settings of this run are not saved"});
        window_frontend.cause_line(text);
        message_box(window, text, PRODUCT_NAME, MB_ICONSTOP | MB_OK);
    }
    log_free();
    destroy_window(window);
}

void on_command(Window window, int id) {
    switch (id) {
        case CMD_SEND:
            send_menu_command();
            break;
        case CMD_RECEIVE:
            receive_menu_command();
            break;
        case CMD_RECEIVE_CONTINUOUSLY:
            receive_continuously_menu_command();
            break;
        case CMD_VIEW:
            view_menu_command();
            break;
        case CMD_EXIT:
            send_message(window, WM_CLOSE, 0, 0);
            break;
        case CMD_SETTINGS:
            dialog_box(OPTION_TEMPLATE, window, OPTION);
            break;
        case CMD_BEEP:
            message_beep(0);
            break;
        case CMD_ABOUT:
            dialog_box(ABOUT_TEMPLATE, window, ABOUT);
            break;
        case CMD_PORTS:
            dialog_box(PORTS_TEMPLATE, window, PORTS);
            break;
        default:
            break;
    }
}

}  // namespace

ProcResult WNDPROC(Window window, Message message, WParam wparam, LParam lparam) {
    switch (message) {
        case WM_CREATE:
            return on_create(window);
        case WM_SIZE:
            on_size(window, wparam, lparam);
            return 0;
        case WM_PAINT: {
            WindowLogCanvas canvas(window);
            log_paint(canvas);
            return 0;
        }
        case WM_CLOSE:
            on_close(window);
            return 0;
        case WM_DESTROY:
            post_quit_message(0);
            return 0;
        case WM_COMMAND:
            on_command(window, low_word(wparam));
            return 0;
        default:
            return def_window_proc(window, message, wparam, lparam);
    }
}
