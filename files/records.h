#pragma once

#include <cstdint>

#include "dos_file.h"

struct FilesContext;

inline constexpr std::int32_t MAX_RECORDS = 32767;
// The count of a text file with too many lines, or one that could not be read to its end.
inline constexpr std::int32_t TOO_MANY_RECORDS = MAX_RECORDS + 1;
inline constexpr int COUNT_LINE_SIZE = 789;  // one read of up to 788 characters and its zero

// The text lines longer than their record, whose ends read_record leaves out.
struct RecordCuts {
    std::int32_t lines = 0;
    std::int64_t bytes = 0;    // left out in all
    std::int64_t longest = 0;  // the longest such line, in bytes
};

// Counts the records of the file to send and puts it back to its start: 0..32767, 32768 for too
// many records or a read error, -1 when aborted or when the length was not available.
std::int32_t datlines(FilesContext& ctx, DosFile& file);
// Reads one record of length L to dst (filled up); nullptr on failure (see ctx.rec_too_long).
// Text lines longer than the record are cut, and counted in ctx.record_cuts.
std::uint8_t* read_record(FilesContext& ctx, std::uint8_t* dst, std::uint16_t length,
                          DosFile& file);
void copy_field(std::uint8_t*& dst, const std::uint8_t*& src, std::uint16_t count);
