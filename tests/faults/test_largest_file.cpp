#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "record_lines.h"
#include "tests/integration/session.h"

namespace {

constexpr int MOST_RECORDS = 32767;
constexpr int LONGEST_RECORD = 254;  // one field: its length and the count fill 255
constexpr int RECORDS_PER_PIECE = 1000;
constexpr long MEMORY_BOUND_KB = 64 * 1024;
constexpr std::size_t COMPARE_CHUNK = 64 * 1024;

// Under AddressSanitizer every program carries shadow memory and a quarantine of freed blocks:
// its peak says nothing about the program's own needs.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MEMORY_TELLS = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MEMORY_TELLS = false;
#else
constexpr bool MEMORY_TELLS = true;
#endif
#else
constexpr bool MEMORY_TELLS = true;
#endif

// A child's peak memory as the system counts it includes this process's at the time of the
// spawn, so the file is written and compared piece by piece, never held whole.
void write_largest_file(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (int done = 0; done < MOST_RECORDS; done += RECORDS_PER_PIECE) {
        const int count = std::min(RECORDS_PER_PIECE, MOST_RECORDS - done);
        out << record_lines(count, LONGEST_RECORD, static_cast<unsigned>(done));
    }
}

bool same_contents(const std::string& a, const std::string& b) {
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    std::string chunk_a(COMPARE_CHUNK, '\0');
    std::string chunk_b(COMPARE_CHUNK, '\0');
    while (first && second) {
        first.read(chunk_a.data(), COMPARE_CHUNK);
        second.read(chunk_b.data(), COMPARE_CHUNK);
        if (first.gcount() != second.gcount() ||
            chunk_a.compare(0, first.gcount(), chunk_b, 0, second.gcount()) != 0) {
            return false;
        }
    }
    return first.eof() && second.eof();
}

// The largest file the line format carries, sent to the terminal and received back. Neither
// program may hold it in memory.
class SlowLargestFile : public Session {};

TEST_F(SlowLargestFile, GoesThereAndBackWholeInBoundedMemory) {
    std::filesystem::create_directory(dir / "pc");
    std::filesystem::create_directory(dir / "terminal");
    std::filesystem::create_directory(dir / "back");
    write_largest_file(dir / "pc/BIG.DAT");
    const auto started = std::chrono::steady_clock::now();

    // Quiet: nobody reads its line per record while the transfer runs, and a full pipe would
    // stop it.
    start_terminal({"--quiet", "receive", "--dir", dir / "terminal"});
    const Finished sent = run_ostrel({"send", dir / "pc/BIG.DAT", "--fields", "254"});
    const Finished stored = terminal->wait();
    ASSERT_EQ(sent.status, 0) << sent.out << sent.err;
    ASSERT_EQ(stored.status, 0) << stored.out << stored.err;
    EXPECT_TRUE(same_contents(dir / "pc/BIG.DAT", dir / "terminal/BIG.DAT"));
    const auto there = std::chrono::steady_clock::now();

    start_terminal({"--quiet", "send", dir / "terminal/BIG.DAT", "--fields", "254"});
    const Finished received = run_ostrel({"receive", dir / "back"});
    const Finished served = terminal->wait();
    ASSERT_EQ(received.status, 0) << received.out << received.err;
    EXPECT_TRUE(same_contents(dir / "pc/BIG.DAT", dir / "back/BIG.DAT"));
    const auto back = std::chrono::steady_clock::now();

    if (MEMORY_TELLS) {
        EXPECT_LT(sent.peak_rss_kb, MEMORY_BOUND_KB);
        EXPECT_LT(received.peak_rss_kb, MEMORY_BOUND_KB);
        EXPECT_LT(stored.peak_rss_kb, MEMORY_BOUND_KB);
        EXPECT_LT(served.peak_rss_kb, MEMORY_BOUND_KB);
    }
    using seconds = std::chrono::duration<double>;
    std::printf(
        "largest file: send %.1f s, receive %.1f s; peak memory in kB: ostrel send %ld, "
        "receive %ld; ostrel-terminal receive %ld, send %ld\n",
        seconds(there - started).count(), seconds(back - there).count(), sent.peak_rss_kb,
        received.peak_rss_kb, stored.peak_rss_kb, served.peak_rss_kb);
}

}  // namespace
