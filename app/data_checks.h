#pragma once

#include <memory>
#include <string>

#include "base/cause.h"
#include "base/result_code.h"
#include "files/code_page.h"
#include "files/dos_file.h"
#include "files/files_context.h"
#include "outcome.h"

// What the data commands share: the checks of a data file's name and field lengths, the opening of
// files and code pages, and the outcome of a failure with its cause.

// The outcome of a failure, with the line that tells its cause (unless a lower layer noted a more
// exact one first); every cause noted is taken.
Outcome data_failure(Causes& causes, ResultCode code, const std::string& cause);

// Names the file as the Send command does (the transfer's paths, file_kind) and takes only a data
// file: 0, or Er_FILENAME with its cause.
ResultCode name_data_file(FilesContext& ctx, const std::string& path, std::string& cause);

// Opens a file to read: 0, or Er_FILENOTFOUND (also for a folder; Er_PATH when access is denied)
// with its cause.
ResultCode open_to_read(const std::string& path, bool binary, DosFile& file, std::string& cause);

// The code page of that name, or none for an empty name: 0, or Er_OPTION when the system knows no
// such code page.
ResultCode open_code_page(const std::string& name, std::unique_ptr<CodePage>& code_page,
                          std::string& cause);

// The cause of a failure to write a file.
std::string cannot_write(const std::string& path);
