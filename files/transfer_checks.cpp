#include "transfer_checks.h"

#include <filesystem>

#include "base/system_text.h"
#include "dos_file.h"

namespace fs = std::filesystem;

const char* what_stands_there(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a pipe";
        case fs::file_type::character:
        case fs::file_type::block:
            return "a device";
        case fs::file_type::socket:
            return "a socket";
        default:
            return "something else";
    }
}

ResultCode check_file_to_send(Causes& causes, const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        causes.note(path, "no such file");
        return Er_FILENOTFOUND;
    }
    if (error) {
        causes.note(path, system_text(error));
        return Er_PATH;
    }
    if (status.type() != fs::file_type::regular) {
        causes.note(path, std::string(what_stands_there(status.type())) + ", not a file",
                    "name the file to send");
        return Er_FILENOTFOUND;
    }
    DosFile file;
    if (!file.open(path, DosFile::Mode::read, true)) {
        causes.note(path, system_text(file.system_error()));
        return Er_PATH;
    }
    return Er_NOERROR;
}

ResultCode check_receive_folder(Causes& causes, const TransferPaths& paths) {
    const std::string folder = paths.drive + paths.dir;
    if (folder.empty()) {
        return Er_NOERROR;
    }
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (status.type() == fs::file_type::directory) {
        return Er_NOERROR;
    }
    if (status.type() == fs::file_type::not_found) {
        causes.note(folder, "no such folder");
    } else if (error) {
        causes.note(folder, system_text(error));
    } else {
        causes.note(folder, "not a folder");
    }
    return Er_PATH;
}
