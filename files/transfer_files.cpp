/*
 * Holds the shared state of the transfer and resets it together with the readers' globals.
 */
#include "transfer_files.h"

#include "fld_reader.h"
#include "records.h"

TransferFiles transfer;

void reset_files_state() {
    transfer = TransferFiles{};
    fld_reader = FldReader{};
    rec_too_long = false;
    record_cuts = RecordCuts{};
}
