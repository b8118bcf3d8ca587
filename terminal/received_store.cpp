/*
 * Writes received records to a temporary file and renames it, removing that file if either step
 * fails.
 */
#include "terminal/received_store.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

std::string store_records(const std::string& dir, const std::string& name,
                          const std::vector<Bytes>& records) {
    const fs::path target = fs::path(dir) / name;
    // In the same folder, so that the rename stays within one file system; A.DAT is first written
    // as .A.DAT.part.
    const fs::path partial = fs::path(dir) / ("." + name + ".part");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        for (const Bytes& record : records) {
            out.write(reinterpret_cast<const char*>(record.data()),
                      static_cast<std::streamsize>(record.size()));
            out.write("\r\n", 2);
        }
        // Closing flushes the buffer, so a full disk may show in the stream's state only after
        // this.
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            return "cannot write " + partial.string();
        }
    }
    std::error_code error;
    fs::rename(partial, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return "cannot rename into " + target.string();
    }
    return "";
}
