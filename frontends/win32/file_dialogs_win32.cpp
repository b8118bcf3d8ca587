// The Open and Save dialogs of procedures/platform.h over the common dialogs, with the record's
// filters, title and flags.
#include <string>

#include "handles_win32.h"

#include <commdlg.h>

namespace {

// The file buffer and the title buffer of the dialogs, as the commands have always had them.
constexpr DWORD FILE_NAME_SIZE = 255;

// Pairs of description and pattern, each ended by a zero, and a zero after the last pair.
std::string filter_list(const std::vector<FileFilter>& filters) {
    std::string list;
    for (const FileFilter& filter : filters) {
        list += filter.description;
        list += '\0';
        list += filter.pattern;
        list += '\0';
    }
    list += '\0';
    return list;
}

using FileDialogCall = BOOL(APIENTRY*)(OPENFILENAMEA*);

bool run_file_dialog(FileDialogRecord& record, FileDialogCall call) {
    char file[FILE_NAME_SIZE] = {};
    char title[FILE_NAME_SIZE] = {};
    record.file->copy(file, FILE_NAME_SIZE - 1);
    const std::string filters = filter_list(record.filters);
    const std::string caption = record.title;

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd_of(record.owner);
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(record.filter_index);
    dialog.lpstrFile = file;
    dialog.nMaxFile = FILE_NAME_SIZE;
    dialog.lpstrFileTitle = title;
    dialog.nMaxFileTitle = FILE_NAME_SIZE;
    dialog.lpstrTitle = caption.c_str();
    dialog.Flags = record.flags;
    if (call(&dialog) == 0) {
        return false;
    }
    record.filter_index = static_cast<int>(dialog.nFilterIndex);
    *record.file = file;
    *record.file_title = title;
    return true;
}

}  // namespace

bool get_open_file_name(FileDialogRecord& record) {
    return run_file_dialog(record, GetOpenFileNameA);
}

bool get_save_file_name(FileDialogRecord& record) {
    return run_file_dialog(record, GetSaveFileNameA);
}
