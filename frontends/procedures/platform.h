#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The services of the windowing system that the window and dialog procedures call, in the shape
// the procedures know: windows and dialogs by small handles, messages with two parameters,
// dialog templates by name, text drawn onto a window. The desktop program links the Qt layer's
// definitions (frontends/qt/), the procedure tests a recorder with scripted answers.

enum class Window : std::uint32_t {};
inline constexpr Window NO_WINDOW{};

using Message = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using ProcResult = std::intptr_t;
// A window procedure; a dialog procedure has the same shape and returns whether it handled the
// message.
using WindowProc = ProcResult (*)(Window, Message, WParam, LParam);

inline constexpr Message WM_CREATE = 0x0001;
inline constexpr Message WM_DESTROY = 0x0002;
inline constexpr Message WM_SIZE = 0x0005;
inline constexpr Message WM_PAINT = 0x000F;
inline constexpr Message WM_CLOSE = 0x0010;
inline constexpr Message WM_INITDIALOG = 0x0110;
inline constexpr Message WM_COMMAND = 0x0111;

// WM_SIZE: the kind of change in wParam, the new client width and height in lParam.
inline constexpr WParam SIZE_RESTORED = 0;
inline constexpr WParam SIZE_MINIMIZED = 1;
inline constexpr WParam SIZE_MAXIMIZED = 2;

// WM_COMMAND: the control or menu identifier in the low word of wParam, the notification in the
// high word.
inline constexpr std::uint16_t BN_CLICKED = 0;
inline constexpr std::uint16_t EN_CHANGE = 0x0300;
inline constexpr std::uint16_t CBN_EDITCHANGE = 5;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

inline constexpr std::uint16_t low_word(std::uintptr_t value) {
    return static_cast<std::uint16_t>(value & 0xFFFF);
}
inline constexpr std::uint16_t high_word(std::uintptr_t value) {
    return static_cast<std::uint16_t>((value >> 16) & 0xFFFF);
}
inline constexpr std::uintptr_t make_long(std::uint16_t low, std::uint16_t high) {
    return std::uintptr_t{low} | (std::uintptr_t{high} << 16);
}

inline constexpr std::uint32_t MB_OK = 0x0000;
inline constexpr std::uint32_t MB_ICONSTOP = 0x0010;

inline constexpr std::uint32_t DT_CENTER = 0x0001;

inline constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x0002;
inline constexpr std::uint32_t OFN_HIDEREADONLY = 0x0004;
inline constexpr std::uint32_t OFN_PATHMUSTEXIST = 0x0800;
inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x1000;

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect&) const = default;
};

struct TextMetrics {
    int height = 0;
    int external_leading = 0;
    int average_char_width = 0;
};

struct FileFilter {
    std::string description;  // "All Files (*.*)"
    std::string pattern;      // "*.*"; several joined by ';'
    bool operator==(const FileFilter&) const = default;
};

// The record of the Open and Save file dialogs, shared by the commands that show them.
struct FileDialogRecord {
    Window owner = NO_WINDOW;
    std::vector<FileFilter> filters;
    int filter_index = 1;               // from 1; out: the filter in use when the file was chosen
    std::string* file = nullptr;        // the preset name in, the chosen full path out
    std::string* file_title = nullptr;  // out: the chosen file's name without its path
    std::string title;
    std::uint32_t flags = 0;
};

// --- windows ---
ProcResult def_window_proc(Window window, Message message, WParam wparam, LParam lparam);
// Runs the window's own procedure with the message and gives its result.
ProcResult send_message(Window window, Message message, WParam wparam, LParam lparam);
// Outer rectangle in screen pixels, frame included.
void move_window(Window window, int x, int y, int width, int height, bool repaint);
// The outer rectangle that the window is remembered by: where it stands, or for a minimized
// window, which is only an icon (on some systems far off the screen), where it is restored to.
Rect get_placement_rect(Window window);
Rect get_client_rect(Window window);  // left and top are 0
void enable_window(Window window, bool enable);
bool is_window_enabled(Window window);
void set_window_text(Window window, std::string_view text);
void destroy_window(Window window);
void post_quit_message(int exit_code);

// --- dialogs, by template name ---
// Modal: returns the value given to end_dialog.
ProcResult dialog_box(std::string_view template_name, Window owner, WindowProc procedure);
// Modeless: shown at once (when its template says so); NO_WINDOW when it could not be made.
Window create_dialog(std::string_view template_name, Window owner, WindowProc procedure);
void end_dialog(Window dialog, ProcResult result);
// Selects checked_id and clears the other buttons from first_id to last_id.
void check_radio_button(Window dialog, int first_id, int last_id, int checked_id);
void check_dlg_button(Window dialog, int id, bool checked);
// Copies at most size - 1 characters of the control's text and a terminating zero; returns the
// number of characters copied.
int get_dlg_item_text(Window dialog, int id, char* buffer, int size);
void set_dlg_item_text(Window dialog, int id, std::string_view text);
// Adds a choice to the list of a combo box.
void add_combo_item(Window dialog, int id, std::string_view text);
void show_dlg_item(Window dialog, int id, bool show);
void set_focus_dlg_item(Window dialog, int id);
int message_box(Window owner, std::string_view text, std::string_view caption, std::uint32_t flags);
void message_beep(std::uint32_t type);
// True when a file was chosen: its path in *record.file, its name in *record.file_title.
bool get_open_file_name(FileDialogRecord& record);
bool get_save_file_name(FileDialogRecord& record);

// --- drawing, in the window's client pixels, window-text colour on a transparent background ---
// The metrics of the font a window draws its text with.
TextMetrics get_text_metrics(Window window);
void text_out(Window window, int x, int y, std::string_view text);
// How wide the text is in pixels, drawn as text_out draws it.
int text_width(Window window, std::string_view text);
void draw_text(Window window, const Rect& rect, std::string_view text, std::uint32_t format);
// Moves the client area's picture; the uncovered strip is repainted later.
void scroll_window(Window window, int dx, int dy);
// Has the rectangle (nullptr: the whole client area) repainted through WM_PAINT.
void invalidate_rect(Window window, const Rect* rect, bool erase);

// --- the message loop ---
// A screen shows about 60 pictures a second: what is drawn or served faster, nobody sees.
inline constexpr std::int64_t FRAME_MS = 16;
// Runs the messages that are waiting. When none is waiting and wait_ms is above zero, it first
// waits, without using the processor, until a message arrives, port_fd (when not -1) is readable
// or wait_ms have passed.
void dispatch_messages(std::int64_t wait_ms, int port_fd);
// The transfer's waits are over and its port is closed: no later wait may watch that descriptor,
// whose number the system may give to another file.
void end_port_waits();
