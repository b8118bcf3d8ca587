#include "dialogs.h"

ProcResult ABOUT(Window dialog, Message message, WParam wparam, LParam) {
    if (message == WM_INITDIALOG) {
        return true;
    }
    if (message == WM_COMMAND) {
        const int id = low_word(wparam);
        if (id == IDOK || id == IDCANCEL) {
            end_dialog(dialog, true);
            return true;
        }
    }
    return false;
}
