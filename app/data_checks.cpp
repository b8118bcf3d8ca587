#include "data_checks.h"

#include <filesystem>

#include "files/names.h"

Outcome data_failure(Causes& causes, ResultCode code, const std::string& cause) {
    if (!cause.empty()) {
        causes.note({}, cause);
    }
    return {code, causes.take(true)};
}

ResultCode name_data_file(FilesContext& ctx, const std::string& path, std::string& cause) {
    const TransferFiles& transfer = ctx.transfer;
    if (split_fname(ctx, path) != Er_NOERROR || !transfer.has_fname) {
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
    // A folder opens on some systems, and then reads as an error.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        cause = path + ": a folder, not a file";
        return Er_FILENOTFOUND;
    }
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
