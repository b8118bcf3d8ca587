/*
 * Carries the output of a receive from its preparation to its end through receive.transfer_file,
 * which is filled by create_output and emptied by discard_output or close_output.
 */
#include "receive_output.h"

#include <memory>

#include "files/backup_names.h"
#include "files/received_description.h"
#include "receive_buffer.h"
#include "settings/settings.h"

ResultCode create_output(const TransferPaths& paths) {
    auto output = std::make_unique<ReceivedOutput>();
    const FileError error = output->prepare(paths.joined(), description_path(),
                                            settings.binary_file != 0, receive_backups);
    if (error == FileError::device_full) {
        return Er_DISKFULL;
    }
    if (error != FileError::none) {
        return Er_PATH;
    }
    // Handed over only after prepare succeeded; on the error returns above, the local object is
    // destroyed and the shared pointer stays untouched.
    receive.transfer_file = std::move(output);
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
    // The result so far goes in and the final one comes out, so it must replace the caller's
    // value.
    result = write_fld(*receive.transfer_file, result, receive.rcv_serial_no);
    receive.transfer_file.reset();
    return result;
}
