#include "send_driver.h"

#include <string>

#include "base/cause.h"
#include "base/trace.h"
#include "base/transfer_progress.h"
#include "files/dos_file.h"
#include "files/records.h"
#include "files/transfer_files.h"
#include "send_state.h"
#include "send_states.h"
#include "serial/dispatch.h"
#include "settings/settings.h"

SendState send_state;

namespace {

ResultCode open_transfer_file() {
    // Opened by the name the user gave: the parts in transfer.paths are capitalised for the
    // line, and a case-sensitive file system may not know the file by that name.
    const bool binary = settings.binary_file != 0;
    if (send_state.transfer_file.open(transfer.given_path, DosFile::Mode::read, binary)) {
        return Er_NOERROR;
    }
    return send_state.transfer_file.last_error() == FileError::access_denied ? Er_PATH
                                                                             : Er_FILENOTFOUND;
}

ResultCode run_states() {
    send_state.ds = DS1;
    while (send_state.ds != DQ) {
        send_state.er = send_states[send_state.ds](send_state.er);
    }
    trace(" >download()");
    if (send_state.er != Er_NOERROR) {
        trace(";er=%d ", static_cast<int>(send_state.er));
    }
    return send_state.er;
}

ResultCode send_open_file() {
    send_state.snd_records = datlines(send_state.transfer_file);
    if (send_state.snd_records < 0) {
        return Er_PATH;
    }
    if (send_state.snd_records > MAX_RECORDS) {
        return Er_RECORDS;
    }
    show_progress(0, send_state.snd_records);
    dispatch_pending();
    if (progress.abort_request != 0) {
        return Er_ABORT;
    }
    return run_states();
}

// A text line longer than its record goes without its end, as the line format has it; the user
// should still hear how much stayed behind.
void note_cut_lines() {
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
        note_warning(
            transfer.given_path,
            cut + "the field lengths add up to " + std::to_string(layout.field_total) + longest,
            "check the field lengths against its lines");
    } else {
        note_warning(transfer.given_path,
                     cut + "its records have " + std::to_string(layout.record_len) + longest);
    }
}

}  // namespace

ResultCode download() {
    send_state = SendState{};
    trace("<download()");
    const ResultCode opened = open_transfer_file();
    if (opened != Er_NOERROR) {
        return opened;
    }
    const ResultCode result = send_open_file();
    send_state.transfer_file.close();
    note_cut_lines();
    return result;
}
