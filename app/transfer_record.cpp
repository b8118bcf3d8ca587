#include "transfer_record.h"

#include <filesystem>

#include "commands.h"
#include "files/dos_file.h"
#include "files/received_description.h"
#include "protocol/transfer_context.h"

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

void complete_record(TransferRecord& record, TransferContext& ctx, ResultCode result) {
    const auto ended = std::chrono::steady_clock::now();
    record.seconds = std::chrono::duration<double>(ended - record.began_steady).count();
    record.port = ctx.line.chosen_device();
    record.result = result;
    record.causes = ctx.causes.take(result != Er_NOERROR);
    record.records = ctx.progress.count;
    const TransferFiles& transfer = ctx.transfer;
    const bool sent = record.command == "send";
    // A receive names its file once a heading has replaced the placeholder, or the user did.
    if (sent) {
        record.file = absolute_path(transfer.given_path);
    } else if (transfer.paths.fname != NAME_PLACEHOLDER && !transfer.paths.fname.empty()) {
        record.file = absolute_path(transfer.paths.joined());
        const std::string description = description_path(transfer);
        record.description = description.empty() ? "" : absolute_path(description);
    }
    record.transfer_id = ctx.spooled;
    if (record.file && (sent || result == Er_NOERROR)) {
        record.bytes = file_length(*record.file).value_or(0);
    }
}
