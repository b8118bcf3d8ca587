#include "dialogs.h"
#include "window_frontend.h"

Rect progress_rect;

ProcResult ABORT(Window dialog, Message message, WParam wparam, LParam) {
    switch (message) {
        case WM_INITDIALOG:
            progress_rect = get_client_rect(dialog);
            progress_rect.top = PROGRESS_TOP;
            return true;
        case WM_COMMAND:
            if (low_word(wparam) == IDCANCEL) {
                window_frontend.press_abort();
                return true;
            }
            return false;
        case WM_PAINT:
            // The dialog paints the counter itself, so that it survives being covered.
            draw_text(dialog, progress_rect, window_frontend.counter_text(), DT_CENTER);
            return true;
        default:
            return false;
    }
}
