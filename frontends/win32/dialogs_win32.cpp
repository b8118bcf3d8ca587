// The dialog calls of procedures/platform.h: the dialog manager on the templates that the resource
// compiler built into the program, and the controls' own messages.
#include <string>

#include "procedure_bridge_win32.h"

ProcResult dialog_box(std::string_view template_name, Window owner, WindowProc procedure) {
    // Returns only once the dialog has ended. The temporary string supplies the terminating zero
    // and lives until the call is over; the procedure travels as the dialog's creation parameter.
    return DialogBoxParamA(program_instance(), std::string(template_name).c_str(), hwnd_of(owner),
                           dialog_procedure, dialog_parameter(procedure));
}

Window create_dialog(std::string_view template_name, Window owner, WindowProc procedure) {
    // Returns at once, with the dialog still open. A failed creation gives a null HWND, which
    // becomes a Window of value 0.
    return window_of(CreateDialogParamA(program_instance(), std::string(template_name).c_str(),
                                        hwnd_of(owner), dialog_procedure,
                                        dialog_parameter(procedure)));
}

void end_dialog(Window dialog, ProcResult result) {
    // The result becomes dialog_box's return value. The system only marks the dialog as ending
    // here and closes it after its procedure returns.
    EndDialog(hwnd_of(dialog), result);
}

void check_radio_button(Window dialog, int first_id, int last_id, int checked_id) {
    CheckRadioButton(hwnd_of(dialog), first_id, last_id, checked_id);
}

void check_dlg_button(Window dialog, int id, bool checked) {
    CheckDlgButton(hwnd_of(dialog), id, checked ? BST_CHECKED : BST_UNCHECKED);
}

int get_dlg_item_text(Window dialog, int id, char* buffer, int size) {
    if (size <= 0) {
        return 0;
    }
    // A missing control then leaves an empty text. The count excludes the final zero: with size 4,
    // "abcdef" is cut to "abc" and gives 3.
    buffer[0] = '\0';
    return static_cast<int>(GetDlgItemTextA(hwnd_of(dialog), id, buffer, size));
}

void set_dlg_item_text(Window dialog, int id, std::string_view text) {
    SetDlgItemTextA(hwnd_of(dialog), id, std::string(text).c_str());
}

void add_combo_item(Window dialog, int id, std::string_view text) {
    // The message carries only a pointer, so the copy must last until the send returns.
    const std::string item(text);
    SendDlgItemMessageA(hwnd_of(dialog), id, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(item.c_str()));
}

void show_dlg_item(Window dialog, int id, bool show) {
    ShowWindow(GetDlgItem(hwnd_of(dialog), id), show ? SW_SHOW : SW_HIDE);
}

void set_focus_dlg_item(Window dialog, int id) {
    SetFocus(GetDlgItem(hwnd_of(dialog), id));
}

int message_box(Window owner, std::string_view text, std::string_view caption,
                std::uint32_t flags) {
    return MessageBoxA(hwnd_of(owner), std::string(text).c_str(), std::string(caption).c_str(),
                       flags);
}

void message_beep(std::uint32_t type) {
    MessageBeep(type);
}
