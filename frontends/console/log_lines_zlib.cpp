// Logs read through zlib, which reads a file that is not compressed as it is: logrotate gzips
// the older ones.
#include <zlib.h>

#include "service_units.h"

bool read_log_lines(const std::string& path, std::vector<std::string>& lines) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::string line;
    char chunk[4096];
    while (gzgets(file, chunk, sizeof chunk) != nullptr) {
        line += chunk;
        if (line.back() == '\n') {
            line.pop_back();
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    gzclose(file);
    return true;
}
