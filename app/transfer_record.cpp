/*
 * Gathers the facts of one transfer in two steps around the command. begin_record stamps the
 * start; complete_record then reads the program-wide progress, transfer, settings and causes, so
 * it must run before the next command resets them.
 */
#include "transfer_record.h"

#include <filesystem>

#include "base/transfer_progress.h"
#include "commands.h"
#include "files/dos_file.h"
#include "files/transfer_files.h"
#include "results.h"
#include "settings/settings.h"

namespace fs = std::filesystem;

std::string absolute_path(const std::string& path) {
    std::error_code error;
    fs::path whole = fs::absolute(path, error);
    return error ? path : whole.make_preferred().string();
}

TransferRecord begin_record(const char* command) {
    TransferRecord record;
    record.command = command;
    // The wall clock dates the log line; the steady clock measures the duration, which a change of
    // the system time therefore cannot distort.
    record.began = std::chrono::system_clock::now();
    record.began_steady = std::chrono::steady_clock::now();
    return record;
}

void complete_record(TransferRecord& record, ResultCode result) {
    const auto ended = std::chrono::steady_clock::now();
    record.seconds = std::chrono::duration<double>(ended - record.began_steady).count();
    record.port = settings.port_devices[static_cast<std::size_t>(settings.comm.port_index)];
    record.result = result;
    record.message = result_line(result);
    record.causes = reported_causes();
    record.records = progress.count;
    const bool sent = record.command == "send";
    // A receive names its file once a heading has replaced the placeholder, or the user did.
    if (sent) {
        record.file = absolute_path(transfer.given_path);
    } else if (transfer.paths.fname != NAME_PLACEHOLDER && !transfer.paths.fname.empty()) {
        record.file = absolute_path(transfer.paths.joined());
    }
    // A failed receive may name a file but keeps bytes at 0; a send is measured whatever its
    // result.
    if (record.file && (sent || result == Er_NOERROR)) {
        record.bytes = file_length(*record.file).value_or(0);
    }
}
