// Logs read as they are, where the program was built without zlib (Windows keeps no rotated
// logs).
#include <fstream>

#include "service_units.h"

bool read_log_lines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return true;
}
