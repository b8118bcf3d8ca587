#include "receive_output.h"

#include <memory>

#include "files/received_description.h"
#include "receive_buffer.h"
#include "settings/settings.h"

ResultCode create_output(const std::string& final_path) {
    auto file = std::make_unique<ReceivedFile>();
    const FileError error = file->create(final_path, settings.binary_file != 0);
    if (error == FileError::device_full) {
        return Er_DISKFULL;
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
