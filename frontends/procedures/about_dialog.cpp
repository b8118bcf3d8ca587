#include <string>

#include "dialogs.h"
#include "program_version.h"

ProcResult ABOUT(Window dialog, Message message, WParam wparam, LParam) {
    if (message == WM_INITDIALOG) {
        // The project's version, as --version and the manual pages give it.
        set_dlg_item_text(dialog, ID_ABOUT_VERSION, std::string("Version ") + PROGRAM_VERSION);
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
