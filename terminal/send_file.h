#pragma once

#include <string>

#include "terminal/sender.h"

// Reads the file the terminal sends: its layout from `fields_text` ("10,5,20") when given,
// else from the field definition file beside it (same base name, extension .FLD), else from
// its extension for a program file; its records are its lines (CR LF or LF), each cut or
// filled to the record length (blanks for data files, '0' for program files). In binary mode
// a record is the next record length of bytes as stored, followed by CR LF. Returns "" on
// success, else why the file cannot be sent.
std::string load_send_file(const std::string& path, const std::string& fields_text, bool binary,
                           SendFile& file);
