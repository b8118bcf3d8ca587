#include "desktop.h"
#include "dialogs.h"

ProcResult FLDINPUT(Window dialog, Message message, WParam wparam, LParam) {
    if (message == WM_INITDIALOG) {
        desktop.field_text[0] = '\0';
        return true;
    }
    if (message != WM_COMMAND) {
        return false;
    }
    switch (low_word(wparam)) {
        case ID_FIELD_EDIT:
            // Every change of the text, so that the text is the one last typed whatever ends
            // the dialog.
            get_dlg_item_text(dialog, ID_FIELD_EDIT, desktop.field_text, FIELD_TEXT_SIZE);
            return true;
        case IDOK:
            end_dialog(dialog, 1);
            return true;
        case IDCANCEL:
            desktop.field_text[0] = '\0';
            end_dialog(dialog, 0);
            return true;
        default:
            return false;
    }
}
