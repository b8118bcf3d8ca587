#include "fake_platform.h"

#include <algorithm>
#include <sstream>

FakePlatform fake;

namespace {

std::string as_text(Window window) {
    return std::to_string(static_cast<std::uint32_t>(window));
}
std::string as_text(const std::string& text) {
    return text;
}
std::string as_text(std::string_view text) {
    return std::string(text);
}
// Needed for literals such as the "all" of invalidate_rect: without this overload the template
// below would take the pointer, and std::to_string has no form for it.
std::string as_text(const char* text) {
    return text;
}
std::string as_text(bool value) {
    return value ? "1" : "0";
}
template <typename Number>
std::string as_text(Number value) {
    return std::to_string(value);
}

// Builds one line per call: end_dialog on handle 1 with result 1 becomes "end_dialog(1,1)". The
// separator is empty before the first argument and a comma after it. Commas inside texts are not
// escaped, so expected strings must contain them as they are.
template <typename... Args>
void record(const char* name, const Args&... args) {
    std::ostringstream line;
    line << name << '(';
    const char* separator = "";
    ((line << separator << as_text(args), separator = ","), ...);
    line << ')';
    fake.calls.push_back(line.str());
}

// Handles count up from 1 after a reset and are not reused, so a test can know a window's handle
// before the window exists.
Window make_window(WindowProc procedure) {
    const Window window{fake.next_handle++};
    fake.procedures[window] = procedure;
    fake.alive[window] = true;
    fake.enabled[window] = true;
    return window;
}

Window make_dialog(std::string_view template_name, WindowProc procedure) {
    const Window dialog = make_window(procedure);
    // Stored before the procedure runs, because destroy_window and last_dialog tell a dialog from
    // a window by its entry here.
    fake.templates[dialog] = std::string(template_name);
    procedure(dialog, WM_INITDIALOG, 0, 0);
    return dialog;
}

// Plays one file dialog from the front of the given queue. For "/tmp/a.txt" the last '/' is at 4,
// so the title starts at 5: "a.txt". Without a '/', npos + 1 wraps to 0 and the whole answer is
// the title.
bool answer_file_dialog(std::deque<std::optional<std::string>>& answers, FileDialogRecord& record) {
    fake.file_dialogs_shown.push_back(record);
    // Has to be taken before the chosen path is written over the same text below.
    fake.file_presets.push_back(*record.file);
    if (answers.empty()) {
        return false;
    }
    const std::optional<std::string> answer = answers.front();
    answers.pop_front();
    // A scripted cancel is used up like a path, but leaves the record's file and title as they
    // were.
    if (!answer) {
        return false;
    }
    *record.file = *answer;
    *record.file_title = answer->substr(answer->find_last_of('/') + 1);
    return true;
}

}  // namespace

// Sends no message, unlike make_dialog: the caller must send WM_CREATE itself, as the fixture
// does.
Window FakePlatform::add_window(WindowProc procedure, Rect client) {
    const Window window = make_window(procedure);
    client_rects[window] = client;
    return window;
}

// Goes straight to the procedure, so the click itself leaves no line in calls. Procedures stay
// registered after end_dialog, so an ended dialog can still be pressed; an unknown handle makes
// at() throw.
ProcResult FakePlatform::press(Window dialog, int id, std::uint16_t notification) {
    return procedures.at(dialog)(dialog, WM_COMMAND,
                                 make_long(static_cast<std::uint16_t>(id), notification), 0);
}

std::vector<std::string> FakePlatform::calls_of(std::initializer_list<std::string> names) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        // The whole name up to the '(' must match, so "draw" does not find "draw_text(...)".
        const std::string name = call.substr(0, call.find('('));
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            found.push_back(call);
        }
    }
    return found;
}

// The map is ordered by handle and handles grow, so the last match is the newest dialog, even if
// it has ended.
Window FakePlatform::last_dialog(const std::string& template_name) const {
    Window last = NO_WINDOW;
    for (const auto& [dialog, name] : templates) {
        if (name == template_name) {
            last = dialog;
        }
    }
    return last;
}

void reset_fake_platform() {
    fake = FakePlatform{};
}

ProcResult def_window_proc(Window window, Message message, WParam, LParam) {
    record("def_window_proc", window, message);
    return 0;
}

// Recorded before the procedure runs, so calls made while handling the message come after this
// line.
ProcResult send_message(Window window, Message message, WParam wparam, LParam lparam) {
    record("send_message", window, message);
    return fake.procedures.at(window)(window, message, wparam, lparam);
}

void move_window(Window window, int x, int y, int width, int height, bool repaint) {
    record("move_window", window, x, y, width, height, repaint);
    // Stores edges, not sizes: x 10 and width 300 give a right edge of 310. The client rectangle
    // is not touched.
    fake.window_rects[window] = {x, y, x + width, y + height};
}

Rect get_placement_rect(Window window) {
    record("get_placement_rect", window);
    return fake.window_rects[window];
}

// A window without a client rectangle gets a default Rect, so a test must set one before any code
// that lays out by it.
Rect get_client_rect(Window window) {
    record("get_client_rect", window);
    return fake.client_rects[window];
}

void enable_window(Window window, bool enable) {
    record("enable_window", window, enable);
    fake.enabled[window] = enable;
}

bool is_window_enabled(Window window) {
    return fake.enabled[window];
}

void set_window_text(Window window, std::string_view text) {
    record("set_window_text", window, text);
}

void destroy_window(Window window) {
    record("destroy_window", window);
    fake.alive[window] = false;
    // Only windows from add_window get WM_DESTROY; dialogs are just marked as gone. The mark is
    // set first, so the handler already sees its window as not alive.
    if (fake.templates.count(window) == 0 && fake.procedures.count(window) != 0) {
        fake.procedures[window](window, WM_DESTROY, 0, 0);
    }
}

void post_quit_message(int exit_code) {
    record("post_quit_message", exit_code);
    fake.quit_code = exit_code;
}

ProcResult dialog_box(std::string_view template_name, Window owner, WindowProc procedure) {
    record("dialog_box", template_name, owner);
    const Window dialog = make_dialog(template_name, procedure);
    // The script runs after WM_INITDIALOG has been handled, even if the procedure ended the dialog
    // there.
    if (const auto script = fake.dialog_scripts.find(std::string(template_name));
        script != fake.dialog_scripts.end()) {
        script->second(dialog);
    }
    // A dialog that nobody ends would never return: the test's script must end it.
    return fake.end_results.at(dialog);
}

// Returns with the dialog still open and runs no script; the test drives it through press().
Window create_dialog(std::string_view template_name, Window owner, WindowProc procedure) {
    record("create_dialog", template_name, owner);
    return make_dialog(template_name, procedure);
}

void end_dialog(Window dialog, ProcResult result) {
    record("end_dialog", dialog, result);
    fake.end_results[dialog] = result;
    fake.alive[dialog] = false;
}

void check_radio_button(Window dialog, int first_id, int last_id, int checked_id) {
    record("check_radio_button", dialog, first_id, last_id, checked_id);
}

void check_dlg_button(Window dialog, int id, bool checked) {
    record("check_dlg_button", dialog, id, checked);
}

// Copies at most size - 1 characters and then the terminator, so size must be at least 1. An item
// whose text was not set reads as empty.
int get_dlg_item_text(Window dialog, int id, char* buffer, int size) {
    record("get_dlg_item_text", dialog, id, size);
    const std::string& text = fake.item_texts[{dialog, id}];
    const int count = std::min(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.begin(), count, buffer);
    buffer[count] = '\0';
    return count;
}

void set_dlg_item_text(Window dialog, int id, std::string_view text) {
    record("set_dlg_item_text", dialog, id, text);
    fake.item_texts[{dialog, id}] = std::string(text);
}

void add_combo_item(Window dialog, int id, std::string_view text) {
    record("add_combo_item", dialog, id, text);
    fake.combo_items[{dialog, id}].emplace_back(text);
}

void show_dlg_item(Window dialog, int id, bool show) {
    record("show_dlg_item", dialog, id, show);
}

void set_focus_dlg_item(Window dialog, int id) {
    record("set_focus_dlg_item", dialog, id);
}

int message_box(Window owner, std::string_view text, std::string_view caption,
                std::uint32_t flags) {
    record("message_box", owner, text, caption, flags);
    return IDOK;
}

void message_beep(std::uint32_t type) {
    record("message_beep", type);
}

// The parameter ends in an underscore because the plain name would hide the record() function
// called here.
bool get_open_file_name(FileDialogRecord& record_) {
    record("get_open_file_name", record_.title);
    return answer_file_dialog(fake.open_answers, record_);
}

bool get_save_file_name(FileDialogRecord& record_) {
    record("get_save_file_name", record_.title);
    return answer_file_dialog(fake.save_answers, record_);
}

void show_table(Window owner, const TableView& view) {
    record("show_table", owner, view.caption);
    FakePlatform::ShownTable shown{view.caption, view.headings, view.widths, {}};
    for (std::size_t row = 0; row < view.rows; ++row) {
        std::vector<std::string>& cells = shown.cells.emplace_back();
        for (int column = 0; column < static_cast<int>(view.headings.size()); ++column) {
            cells.push_back(view.cell(row, column));
        }
    }
    // Stored before the script runs, so the copy shows the table as it was before the scripted
    // user acts; the script gets the live view.
    fake.tables_shown.push_back(std::move(shown));
    if (fake.table_script) {
        fake.table_script(view);
    }
}

TextMetrics get_text_metrics(Window window) {
    record("get_text_metrics", window);
    return fake.metrics;
}

void text_out(Window window, int x, int y, std::string_view text) {
    record("text_out", window, x, y, text);
}

int text_width(Window, std::string_view text) {
    return static_cast<int>(text.size()) * fake.metrics.average_char_width;
}

void draw_text(Window window, const Rect& rect, std::string_view text, std::uint32_t format) {
    record("draw_text", window, rect.left, rect.top, rect.right, rect.bottom, text, format);
}

void scroll_window(Window window, int dx, int dy) {
    record("scroll_window", window, dx, dy);
}

void invalidate_rect(Window window, const Rect* rect, bool erase) {
    if (rect == nullptr) {
        record("invalidate_rect", window, "all", erase);
    } else {
        record("invalidate_rect", window, rect->left, rect->top, rect->right, rect->bottom, erase);
    }
}

// Leaves no line in calls and does not block. Time passes only if the hook moves the clock, as the
// fixture's does.
void dispatch_messages(std::int64_t wait_ms, int port_fd) {
    if (fake.on_dispatch) {
        fake.on_dispatch(wait_ms, port_fd);
    }
}

// Nothing to do, since dispatch_messages returns as soon as its hook does.
void end_port_waits() {}
