/*
 * Connects the settings dialog's controls to the option functions, which keep the choices being
 * edited. Opening shows the current choices, a click updates both the choice and its control, and
 * OK commits them.
 */
#include "dialogs.h"
#include "settings/option_dialog.h"

namespace {

void select(Window dialog, const RadioGroup& group, int id) {
    check_radio_button(dialog, group.first_id, group.last_id, id);
}

void show_working_copy(Window dialog) {
    if (settings.max_speed != 0) {
        show_dlg_item(dialog, ID_BAUD_38400, true);
    }
    for (const RadioGroup& group : option_groups()) {
        select(dialog, group, option_selected_button(group));
    }
    check_dlg_button(dialog, ID_BINARY_FILE, dialog_settings.binary_file != 0);
    // The focus goes to the selected button of the first group.
    set_focus_dlg_item(dialog, option_selected_button(option_groups().front()));
}

}  // namespace

ProcResult OPTION(Window dialog, Message message, WParam wparam, LParam) {
    if (message == WM_INITDIALOG) {
        // Comes before the controls are filled, which read dialog_settings.
        option_open();
        show_working_copy(dialog);
        return true;
    }
    if (message != WM_COMMAND) {
        return false;
    }
    const int id = low_word(wparam);
    switch (id) {
        case IDOK:
            option_commit();
            end_dialog(dialog, true);
            return true;
        case IDCANCEL:
            // Ends without option_commit, so the choices are not committed.
            end_dialog(dialog, false);
            return true;
        case ID_BINARY_FILE:
            // The box shows the state that the toggle returns, not one kept by the control.
            check_dlg_button(dialog, ID_BINARY_FILE, option_toggle_binary());
            return true;
        default:
            // A null group means the id is no radio button, and the message is reported as not
            // handled.
            if (const RadioGroup* group = option_click(id)) {
                select(dialog, *group, id);
                return true;
            }
            return false;
    }
}
