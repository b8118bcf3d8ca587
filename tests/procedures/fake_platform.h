#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/procedures/platform.h"
#include "frontends/procedures/table_view.h"

// The platform of the procedure tests: every call is written down as "name(arguments)", with
// handles as numbers, and the answers come from what the test scripted. A dialog "runs" at
// once: WM_INITDIALOG, then the test's script for its template (which presses buttons through
// press()), and dialog_box returns what the procedure gave end_dialog.
struct FakePlatform {
    std::vector<std::string> calls;

    // The Open and Save dialogs take the next answer: a path is chosen (its name after the last
    // '/' becomes the title), nullopt cancels. Without an answer they cancel.
    std::deque<std::optional<std::string>> open_answers;
    std::deque<std::optional<std::string>> save_answers;
    std::vector<FileDialogRecord> file_dialogs_shown;  // copies, as they were when shown
    std::vector<std::string> file_presets;             // the file buffer when each was shown

    std::map<std::string, std::function<void(Window dialog)>> dialog_scripts;
    // A table as it was shown, every cell read; and what the user does while it is up (such as
    // pressing Export through the view's export_csv).
    struct ShownTable {
        std::string caption;
        std::vector<std::string> headings;
        std::vector<int> widths;
        std::vector<std::vector<std::string>> cells;
    };
    std::vector<ShownTable> tables_shown;
    std::function<void(const TableView& view)> table_script;
    std::map<std::pair<Window, int>, std::string> item_texts;
    std::map<std::pair<Window, int>, std::vector<std::string>> combo_items;
    std::map<Window, Rect> client_rects;  // the whole window when not set
    std::map<Window, Rect> window_rects;
    TextMetrics metrics{16, 2, 7};
    std::function<void(std::int64_t wait_ms, int port_fd)> on_dispatch;
    std::optional<int> quit_code;

    std::map<Window, WindowProc> procedures;
    std::map<Window, std::string> templates;  // of the dialogs made
    std::map<Window, ProcResult> end_results;
    std::map<Window, bool> enabled;
    std::map<Window, bool> alive;

    // A window with its procedure, as the program's entry point makes one.
    Window add_window(WindowProc procedure, Rect client);
    // A click on a dialog's button, or a change of its edit control when notification is EN_CHANGE.
    ProcResult press(Window dialog, int id, std::uint16_t notification = BN_CLICKED);
    // The calls whose name is one of these, in order.
    std::vector<std::string> calls_of(std::initializer_list<std::string> names) const;
    // The dialog made last with the template, or NO_WINDOW.
    Window last_dialog(const std::string& template_name) const;

    std::uint32_t next_handle = 1;
};

extern FakePlatform fake;
void reset_fake_platform();
