// The drawing calls of procedures/platform.h over GDI: in the system font of a fresh device
// context, window-text colour on a transparent background. During WM_PAINT they draw onto the
// painting, at any other time straight onto the window, at once.
#include "procedure_bridge_win32.h"

namespace {

class WindowDc {
  public:
    explicit WindowDc(HWND window) : window_(window), dc_(painting_dc(window)) {
        if (dc_ == nullptr) {
            dc_ = GetDC(window);
            owned_ = true;
        }
    }
    ~WindowDc() {
        if (owned_) {
            ReleaseDC(window_, dc_);
        }
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const { return dc_; }

    // The text as the log and the counter are drawn.
    HDC for_text() const {
        SetBkMode(dc_, TRANSPARENT);
        SetTextColor(dc_, GetSysColor(COLOR_WINDOWTEXT));
        return dc_;
    }

  private:
    HWND window_;
    HDC dc_;
    bool owned_ = false;
};

int length_of(std::string_view text) {
    return static_cast<int>(text.size());
}

}  // namespace

TextMetrics get_text_metrics(Window window) {
    const WindowDc dc(hwnd_of(window));
    TEXTMETRICA metrics{};
    if (dc.get() == nullptr || GetTextMetricsA(dc.get(), &metrics) == 0) {
        return {};
    }
    return {static_cast<int>(metrics.tmHeight), static_cast<int>(metrics.tmExternalLeading),
            static_cast<int>(metrics.tmAveCharWidth)};
}

int text_width(Window window, std::string_view text) {
    const WindowDc dc(hwnd_of(window));
    SIZE size{};
    if (dc.get() == nullptr ||
        GetTextExtentPoint32A(dc.get(), text.data(), length_of(text), &size) == 0) {
        return 0;
    }
    return static_cast<int>(size.cx);
}

void text_out(Window window, int x, int y, std::string_view text) {
    const WindowDc dc(hwnd_of(window));
    if (dc.get() != nullptr) {
        TextOutA(dc.for_text(), x, y, text.data(), length_of(text));
    }
}

void draw_text(Window window, const Rect& rect, std::string_view text, std::uint32_t format) {
    const WindowDc dc(hwnd_of(window));
    RECT area{rect.left, rect.top, rect.right, rect.bottom};
    if (dc.get() != nullptr) {
        DrawTextA(dc.for_text(), text.data(), length_of(text), &area, format);
    }
}

void scroll_window(Window window, int dx, int dy) {
    ScrollWindow(hwnd_of(window), dx, dy, nullptr, nullptr);
}

void invalidate_rect(Window window, const Rect* rect, bool erase) {
    if (rect == nullptr) {
        InvalidateRect(hwnd_of(window), nullptr, erase ? TRUE : FALSE);
        return;
    }
    const RECT area{rect->left, rect->top, rect->right, rect->bottom};
    InvalidateRect(hwnd_of(window), &area, erase ? TRUE : FALSE);
}
