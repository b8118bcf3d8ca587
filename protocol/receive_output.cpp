#include "receive_output.h"

#include <memory>

#include "base/cause.h"
#include "base/system_text.h"
#include "files/received_description.h"
#include "receive_buffer.h"
#include "settings/settings.h"

namespace {

std::string folder_of(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? "." : path.substr(0, separator + 1);
}

}  // namespace

ResultCode create_output(const std::string& final_path) {
    auto file = std::make_unique<ReceivedFile>();
    const FileError error = file->create(final_path, settings.binary_file != 0);
    if (error == FileError::device_full) {
        note_cause(folder_of(final_path), "no space left for the file");
        return Er_DISKFULL;
    }
    if (error == FileError::access_denied) {
        note_cause(folder_of(final_path),
                   system_text(file->stream().system_error()) + ": no file may be created in it",
                   "receive into a folder that you may write to");
    }
    if (error != FileError::none) {
        return Er_PATH;
    }
    receive.transfer_file = std::move(file);
    return Er_NOERROR;
}

void discard_output() {
    if (receive.transfer_file) {
        receive.transfer_file->discard();
        receive.transfer_file.reset();
    }
}

ResultCode close_output(ResultCode result) {
    if (!receive.transfer_file) {
        return result;
    }
    result = write_fld(*receive.transfer_file, result, receive.rcv_serial_no);
    receive.transfer_file.reset();
    return result;
}
