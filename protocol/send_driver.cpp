#include "send_driver.h"

#include <string>

#include "base/trace.h"
#include "files/dos_file.h"
#include "files/records.h"
#include "send_states.h"
#include "serial/dispatch.h"
#include "transfer_context.h"

namespace {

ResultCode open_transfer_file(TransferContext& ctx) {
    // Opened by the name the user gave: the parts in transfer.paths are capitalised for the
    // line, and a case-sensitive file system may not know the file by that name.
    DosFile& file = ctx.send_state.transfer_file;
    if (file.open(ctx.transfer.given_path, DosFile::Mode::read, ctx.files.binary)) {
        return Er_NOERROR;
    }
    return file.last_error() == FileError::access_denied ? Er_PATH : Er_FILENOTFOUND;
}

ResultCode run_states(TransferContext& ctx) {
    SendState& send_state = ctx.send_state;
    send_state.ds = DS1;
    while (send_state.ds != DQ) {
        send_state.er = send_states[send_state.ds](ctx, send_state.er);
    }
    trace(ctx, " >download()");
    if (send_state.er != Er_NOERROR) {
        trace(ctx, ";er=%d ", static_cast<int>(send_state.er));
    }
    return send_state.er;
}

ResultCode send_open_file(TransferContext& ctx) {
    SendState& send_state = ctx.send_state;
    send_state.snd_records = datlines(ctx, send_state.transfer_file);
    if (send_state.snd_records < 0) {
        return Er_PATH;
    }
    if (send_state.snd_records > MAX_RECORDS) {
        return Er_RECORDS;
    }
    show_progress(ctx, 0, send_state.snd_records);
    dispatch_pending(ctx);
    if (ctx.abort_request.asked()) {
        return Er_ABORT;
    }
    return run_states(ctx);
}

// A text line longer than its record goes without its end, as the line format has it; the user
// should still hear how much stayed behind.
void note_cut_lines(TransferContext& ctx) {
    const RecordCuts& record_cuts = ctx.record_cuts;
    const TransferFiles& transfer = ctx.transfer;
    if (record_cuts.lines == 0) {
        return;
    }
    const FieldLayout& layout = transfer.layout;
    const std::string cut =
        std::to_string(record_cuts.lines) + (record_cuts.lines == 1 ? " line is" : " lines are") +
        " longer than its records: " + std::to_string(record_cuts.bytes) + " bytes were not sent (";
    const std::string longest =
        ", the longest line has " + std::to_string(record_cuts.longest) + ")";
    if (transfer.file_kind == KIND_DATA) {
        ctx.causes.warn(
            transfer.given_path,
            cut + "the field lengths add up to " + std::to_string(layout.field_total) + longest,
            "check the field lengths against its lines");
    } else {
        ctx.causes.warn(transfer.given_path,
                        cut + "its records have " + std::to_string(layout.record_len) + longest);
    }
}

}  // namespace

ResultCode download(TransferContext& ctx) {
    ctx.send_state = SendState{};
    trace(ctx, "<download()");
    const ResultCode opened = open_transfer_file(ctx);
    if (opened != Er_NOERROR) {
        return opened;
    }
    const ResultCode result = send_open_file(ctx);
    ctx.send_state.transfer_file.close();
    note_cut_lines(ctx);
    return result;
}
