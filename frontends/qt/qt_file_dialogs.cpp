// The Open and Save dialogs of procedures/platform.h.

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "file_dialogs.h"
#include "qt_windows.h"

namespace {

FileDialogAnswer test_answer;

// On a cancel of the real dialog the record keeps its file, title and filter index. Its file and
// file_title have to point to strings, which receive the answer in the local 8-bit encoding.
bool run_file_dialog(FileDialogRecord& record, bool save) {
    if (test_answer) {
        return test_answer(record, save);
    }
    const QtWindow* owner = find_window(record.owner);
    QFileDialog dialog(owner ? owner->widget.data() : nullptr,
                       QString::fromLocal8Bit(record.title.c_str()));
    QStringList filters;
    for (const FileFilter& filter : record.filters) {
        filters << qt_name_filter(filter);
    }
    dialog.setNameFilters(filters);
    // The index counts from one: with three filters, 1 to 3 select filters[0] to filters[2], and 0
    // or 4 leave Qt's own choice. The filters have to be set before one can be selected.
    if (record.filter_index >= 1 && record.filter_index <= filters.size()) {
        dialog.selectNameFilter(filters[record.filter_index - 1]);
    }
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode((record.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                          : QFileDialog::AnyFile);
    // Qt's Save dialog asks before it names a file that exists, unless it is told not to.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (record.flags & OFN_OVERWRITEPROMPT) == 0);
    if (!record.file->empty()) {
        dialog.selectFile(QString::fromLocal8Bit(record.file->c_str()));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    const QString chosen = dialog.selectedFiles().front();
    // Back to counting from one; a filter that is not in the list leaves the index as it was.
    if (const qsizetype shown = filters.indexOf(dialog.selectedNameFilter()); shown >= 0) {
        record.filter_index = static_cast<int>(shown) + 1;
    }
    *record.file = chosen.toLocal8Bit().toStdString();
    *record.file_title = QFileInfo(chosen).fileName().toLocal8Bit().toStdString();
    return true;
}

}  // namespace

void set_file_dialog_answer(FileDialogAnswer answer) {
    test_answer = std::move(answer);
}

QString qt_name_filter(const FileFilter& filter) {
    QString description = QString::fromLocal8Bit(filter.description.c_str());
    // Above 0 and not from 0, so that a description that begins with its bracket is kept and not
    // cut to nothing.
    if (const qsizetype open = description.lastIndexOf('('); open > 0) {
        description = description.left(open).trimmed();
    }
    QStringList patterns;
    for (const QString& pattern :
         QString::fromLocal8Bit(filter.pattern.c_str()).split(';', Qt::SkipEmptyParts)) {
        if (pattern == "*.*") {
            patterns << "*";
            continue;
        }
        patterns << pattern.toLower();
        // A pattern without letters, such as "*.001", is the same in both cases and is listed
        // once.
        if (pattern.toUpper() != pattern.toLower()) {
            patterns << pattern.toUpper();
        }
    }
    return description + " (" + patterns.join(' ') + ")";
}

bool get_open_file_name(FileDialogRecord& record) {
    return run_file_dialog(record, false);
}

bool get_save_file_name(FileDialogRecord& record) {
    return run_file_dialog(record, true);
}
