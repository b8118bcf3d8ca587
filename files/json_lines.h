#pragma once

#include <string>
#include <string_view>
#include <vector>

// A JSON string: quotes and backslashes escaped, control characters written as escapes; every
// other byte as it is.
void append_json_string(std::string& out, std::string_view text);

// JSON Lines: one object per record on a line of its own, ended by LF, each value a string
// under its field's name.
void append_json_line(std::string& out, const std::vector<std::string>& names,
                      const std::vector<std::string_view>& values);
