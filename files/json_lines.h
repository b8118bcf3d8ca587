#pragma once

#include <string>
#include <string_view>
#include <vector>

// JSON Lines: one object per record on a line of its own, ended by LF, each value a string
// under its field's name.
void append_json_line(std::string& out, const std::vector<std::string>& names,
                      const std::vector<std::string_view>& values);
