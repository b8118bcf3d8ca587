#pragma once

#include <optional>
#include <string>

#include "base/result_code.h"
#include "dos_file.h"
#include "transfer_files.h"

struct FilesContext;

enum FldState : int {
    FLD_ANY = 0,
    FLD_OTHER = 1,
    FLD_OWN = 2,
    FLD_DONE = 3,
    FLD_FAIL = 4,
};

inline constexpr int FLD_LINE_SIZE = 256;    // a longer line is read as two or more
inline constexpr int FIELD_TEXT_SIZE = 127;  // the dialog's text and its zero

// Why the reader stopped at FLD_FAIL, for the cause of Er_NOFIELDLEN.
enum class FldFailure { none, end_of_file, bad_field_line, second_file_line };

// The working data of the ".FLD" reader and of the Field Length dialog, one per transfer.
struct FldReader {
    std::string own_name;  // fname and ext of the data file, which a FILE line must name
    char line[FLD_LINE_SIZE] = {};
    int line_number = 0;  // of the line in `line`, from 1
    FldFailure failure = FldFailure::none;
    char field_text[FIELD_TEXT_SIZE] = {};
};

// One line handler per reader state below FLD_DONE: reads a line and gives the next state.
using FldHandler = FldState (*)(FilesContext& ctx, DosFile& file);
extern const FldHandler fld_handlers[3];

// Fills transfer.layout (and record_len) for the file named by transfer.paths:
// 0, Er_RECLEN, Er_NOFIELDLEN, or what ask_field_lengths gives (4, 5, 9, 91).
ResultCode prepare_layout(FilesContext& ctx);
// Reads the ".FLD" beside the data file: 0 (found, or none to read) or Er_NOFIELDLEN.
ResultCode read_fld(FilesContext& ctx);
FldState fld_file_line(FilesContext& ctx, const char* rest);
FldState fld_len_list(FilesContext& ctx, const char* rest);
int fld_len_next(FilesContext& ctx, const char*& cursor);
// Asks the front end for the lengths and parses them: 0, 4, 5, 9 or Er_CANCEL.
ResultCode ask_field_lengths(FilesContext& ctx);
// The Field Length dialog's syntax: "10,20;30", into transfer.layout.
ResultCode parse_length_list(FilesContext& ctx, const char* text);
ResultCode parse_length(FilesContext& ctx, const char*& cursor);

// The ".FLD" beside a data file, whatever the case of its name on disk; nullopt when none.
std::optional<std::string> find_fld_beside(const TransferPaths& paths);
