#pragma once

#include <cstdint>
#include <string>

#include "base/result_code.h"
#include "transfer_files.h"

struct FilesContext;

// Class bits of fname_chars, one entry per character 0x20..0x7E.
inline constexpr std::uint8_t NAME_ALLOWED = 1;
inline constexpr std::uint8_t NAME_FIRST = 2;
inline constexpr std::uint8_t NAME_LOWER = 4;
extern const std::uint8_t fname_chars[95];

// ".PD3", ".EX3", ".FN3", then the empty end mark; the position from 1 is the FileKind.
extern const char* const ext_table[4];

// The kind of an extension compared exactly (0 when it is not listed).
std::uint16_t kind_of_ext(const std::string& ext);

// Splits a path into the transfer's paths, sets has_fname, checks the name and sets file_kind.
ResultCode split_fname(FilesContext& ctx, const std::string& path);
// Checks an 8.3 name; capitalises in place up to where the scan stopped. 0 or Er_FILENAME.
ResultCode chk_fname(std::string& fname, std::string& ext);
// The plain path split (no checks) into a TransferPaths.
TransferPaths split_path(const std::string& path);
