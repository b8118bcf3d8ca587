// The program's procedures take the system's messages, notifications and flags as they come, so
// every constant that both sides name must have the system's value. They are taken here before
// the system's headers define their macros, and compared after.
#include "frontends/procedures/platform.h"

// clang-format off
#define OSTREL_SHARED_CONSTANTS(X)                                                          \
    X(WM_CREATE) X(WM_DESTROY) X(WM_SIZE) X(WM_PAINT) X(WM_CLOSE) X(WM_INITDIALOG)          \
    X(WM_COMMAND) X(SIZE_RESTORED) X(SIZE_MINIMIZED) X(SIZE_MAXIMIZED)                      \
    X(BN_CLICKED) X(EN_CHANGE) X(CBN_EDITCHANGE) X(IDOK) X(IDCANCEL)                        \
    X(MB_OK) X(MB_ICONSTOP) X(DT_CENTER)                                                    \
    X(OFN_OVERWRITEPROMPT) X(OFN_HIDEREADONLY) X(OFN_PATHMUSTEXIST) X(OFN_FILEMUSTEXIST)
// clang-format on

namespace ours {
#define OSTREL_TAKE(name) constexpr auto name##_value = name;
OSTREL_SHARED_CONSTANTS(OSTREL_TAKE)
#undef OSTREL_TAKE
}  // namespace ours

#include "procedure_bridge_win32.h"

#include <commdlg.h>

#define OSTREL_AGREES(name) \
    static_assert(ours::name##_value == name, #name " differs from the system's value");
OSTREL_SHARED_CONSTANTS(OSTREL_AGREES)
#undef OSTREL_AGREES
#undef OSTREL_SHARED_CONSTANTS

namespace {

// One painting at a time: the thread paints one window, and no procedure pumps messages from
// inside its WM_PAINT.
struct Painting {
    HWND window = nullptr;
    HDC dc = nullptr;
};
Painting painting;

class PaintScope {
  public:
    explicit PaintScope(HWND window) : window_(window) {
        painting.dc = BeginPaint(window, &paint_);
        painting.window = window;
    }
    ~PaintScope() {
        painting = Painting{};
        EndPaint(window_, &paint_);
    }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

  private:
    HWND window_;
    PAINTSTRUCT paint_{};
};

WindowProc procedure_of(HWND dialog) {
    return reinterpret_cast<WindowProc>(GetWindowLongPtrA(dialog, DWLP_USER));
}

bool is_empty_text_control(HWND control) {
    char class_name[8] = {};
    GetClassNameA(control, class_name, sizeof class_name);
    return lstrcmpiA(class_name, "Static") == 0 && GetWindowTextLengthA(control) == 0;
}

// A text control without text would only paint its background, over whatever the dialog draws
// beneath it (the Transmitting dialog's counter lies under its empty text): it is left
// transparent. Every other control gets the dialog manager's colours.
INT_PTR static_colours(HDC dc, HWND control) {
    if (!is_empty_text_control(control)) {
        return FALSE;
    }
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<INT_PTR>(GetStockObject(HOLLOW_BRUSH));
}

}  // namespace

LRESULT run_window_procedure(WindowProc procedure, HWND window, UINT message, WPARAM wparam,
                             LPARAM lparam) {
    if (message == WM_PAINT) {
        PaintScope scope(window);
        return procedure(window_of(window), message, wparam, lparam);
    }
    return procedure(window_of(window), message, wparam, lparam);
}

INT_PTR CALLBACK dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        // The program's dialogs take no creation data of their own.
        lparam = 0;
    }
    const WindowProc procedure = procedure_of(dialog);
    if (procedure == nullptr) {
        // The dialog manager's messages before WM_INITDIALOG, such as its font.
        return FALSE;
    }
    if (message == WM_CTLCOLORSTATIC) {
        if (const ProcResult colours = procedure(window_of(dialog), message, wparam, lparam)) {
            return colours;
        }
        return static_colours(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    }
    if (message == WM_PAINT) {
        // Painted here whether or not the procedure draws: its area must be validated, or the
        // dialog would be sent WM_PAINT for ever.
        PaintScope scope(dialog);
        procedure(window_of(dialog), message, wparam, lparam);
        return TRUE;
    }
    return procedure(window_of(dialog), message, wparam, lparam);
}

HDC painting_dc(HWND window) {
    return painting.window == window ? painting.dc : nullptr;
}
