/*
 * Writes files of pseudo-random text records and compares two files byte for byte. The generator
 * starts from a fixed seed on every call, so with the same standard library the same record count
 * and length give the same file again.
 */
#include "bench/record_files.h"

#include <fstream>
#include <random>
#include <string_view>

namespace {

constexpr std::string_view RECORD_CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,-";
constexpr unsigned SEED = 1;

// Compared a block at a time, so that the benchmark stays small beside the programs it measures.
constexpr std::size_t BLOCK = 64 * 1024;

}  // namespace

bool write_record_file(const std::string& path, int records, int record_len) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::mt19937 random(SEED);
    std::uniform_int_distribution<std::size_t> pick(0, RECORD_CHARACTERS.size() - 1);
    std::string line(static_cast<std::size_t>(record_len), ' ');
    for (int record = 0; record < records; ++record) {
        for (char& c : line) {
            c = RECORD_CHARACTERS[pick(random)];
        }
        // CR LF comes on top of the record length: a record of 254 characters takes 256 bytes in
        // the file.
        out << line << "\r\n";
    }
    // Flushing brings out errors still hidden in the buffer; a failed open or an earlier failed
    // write also leaves the stream false.
    return static_cast<bool>(out.flush());
}

bool same_contents(const std::string& a, const std::string& b) {
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    if (!first || !second) {
        return false;
    }
    std::string block_a(BLOCK, '\0');
    std::string block_b(BLOCK, '\0');
    for (;;) {
        first.read(block_a.data(), BLOCK);
        second.read(block_b.data(), BLOCK);
        if (first.gcount() != second.gcount() ||
            block_a.compare(0, static_cast<std::size_t>(first.gcount()), block_b, 0,
                            static_cast<std::size_t>(second.gcount())) != 0) {
            return false;
        }
        // A short read ends the loop, and files whose size is an exact multiple of the block take
        // one more round that reads nothing. Both streams must then be at their end: a read error
        // stops without eof and counts as different.
        if (first.gcount() == 0 || !first || !second) {
            return first.eof() && second.eof();
        }
    }
}
