/*
 * Checks that the export and import commands run before they touch records, and the way they
 * report a failure. A check returns its result code and puts the reason into cause; the caller
 * passes both to report_data_failure.
 */
#include "data_checks.h"

#include "base/cause.h"
#include "files/names.h"
#include "files/transfer_files.h"
#include "results.h"

ResultCode report_data_failure(ResultCode code, const std::string& cause) {
    // The cause is noted before report_result, which collects the noted causes and shows them.
    if (!cause.empty()) {
        note_cause({}, cause);
    }
    return report_result(code);
}

ResultCode name_data_file(const std::string& path, std::string& cause) {
    // split_fname has to run first: the tests of has_fname and file_kind read what it left in
    // transfer.
    if (split_fname(path) != Er_NOERROR || !transfer.has_fname) {
        cause = path + ": no name a terminal takes (up to 8 characters, a dot and up to 3)";
        return Er_FILENAME;
    }
    if (transfer.file_kind != KIND_DATA) {
        cause = path + ": a program file, whose records have no fields";
        return Er_FILENAME;
    }
    return Er_NOERROR;
}

ResultCode open_to_read(const std::string& path, bool binary, DosFile& file, std::string& cause) {
    if (file.open(path, DosFile::Mode::read, binary)) {
        return Er_NOERROR;
    }
    cause = "cannot open " + path;
    return file.last_error() == FileError::access_denied ? Er_PATH : Er_FILENOTFOUND;
}

ResultCode open_code_page(const std::string& name, std::unique_ptr<CodePage>& code_page,
                          std::string& cause) {
    // Dropping the old page first means that an empty name leaves a null pointer, which stands for
    // no conversion.
    code_page.reset();
    if (name.empty()) {
        return Er_NOERROR;
    }
    code_page = std::make_unique<CodePage>(name);
    if (!code_page->valid()) {
        cause = "no code page " + name + " on this system";
        return Er_OPTION;
    }
    return Er_NOERROR;
}

std::string cannot_write(const std::string& path) {
    return "cannot write " + path + ": check the folder, its permissions and the free space";
}
