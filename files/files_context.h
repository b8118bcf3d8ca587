#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backup_names.h"
#include "dos_file.h"
#include "file_faults.h"
#include "fld_reader.h"
#include "records.h"
#include "serial/line_context.h"
#include "store_spool.h"
#include "transfer_files.h"

// The query of the free space of a folder: free_space (dos_file.h), or a test's nearly full or
// failing disk.
using FreeSpaceQuery = std::optional<FreeSpace> (*)(const std::string& directory);

// What a transfer's files were given by the command that made its context.
struct FileOptions {
    bool binary = false;  // the file sent, and the file received, in binary instead of text mode
    BackupPlan backups;   // what a receive keeps of the older pair it replaces
    SpoolPlan spool;      // where a received data file's entry goes, to be stored in a database
    // The tests' seams: one file operation that fails as the system would, and the free space.
    FileFaults file_faults;
    FreeSpaceQuery free_space_query = free_space;
};

// The files' part of a transfer's context: the file that is sent or received with its name, kind
// and layout, the ".FLD" reader and the record reader, over the line of the layer below (the
// record count serves the Abort button while it reads).
struct FilesContext : LineContext {
    FileOptions files;

    TransferFiles transfer;
    // The kind of the first failure of a file operation that a cause was noted for: whether the
    // system said there is no room, which the result tells.
    FileError first_file_error = FileError::none;
    FldReader fld_reader;
    bool rec_too_long = false;  // read_record met a binary data-file record not followed by CR LF
    RecordCuts record_cuts;
    std::string spooled;  // the id of the spool entry that a receive made; empty for none
};
