#pragma once

#include <QString>
#include <functional>

#include "frontends/procedures/platform.h"

// The Open and Save dialogs answered by other means (the GUI tests): given the record and
// whether it is the Save dialog, fill its file and title as the dialog would and return whether
// a file was chosen. An empty function brings the real dialogs back.
using FileDialogAnswer = std::function<bool(FileDialogRecord& record, bool save)>;
void set_file_dialog_answer(FileDialogAnswer answer);

// A filter of the record as Qt's file dialog takes it: its description before the patterns,
// "*.*" as every file, and each pattern in lower and upper case, since names on the terminal's
// side are capitals and the file system here tells them apart.
QString qt_name_filter(const FileFilter& filter);
