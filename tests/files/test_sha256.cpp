#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "files/sha256.h"
#include "files/transfer_id.h"
#include "tests/support/temp_dir.h"

namespace {

std::string digest_of(const std::string& bytes) {
    Sha256 digest;
    digest.add(bytes);
    return digest.hex();
}

// The vectors of FIPS 180-4's examples, and lengths around the block's padding.
TEST(Sha256, KnownDigests) {
    EXPECT_EQ(digest_of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(digest_of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(digest_of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(digest_of(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(digest_of(std::string(55, 'x')), digest_of(std::string(55, 'x')));
    EXPECT_NE(digest_of(std::string(55, 'x')), digest_of(std::string(56, 'x')));
}

TEST(Sha256, OfAFileAsStored) {
    TempDir dir;
    dir.write("STOCK.DAT", "abc");
    EXPECT_EQ(file_sha256(dir / "STOCK.DAT"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_FALSE(file_sha256(dir / "NONE.DAT"));
}

// Ids sort as their times do, and two of one moment differ.
TEST(TransferId, BeginsWithItsTimeInUtcAndDiffers) {
    using namespace std::chrono;
    const sys_time<microseconds> time = sys_days{2026y / 3 / 1} + 13h + 5min + 9s + 250123us;
    const std::string id = new_transfer_id(time);
    EXPECT_TRUE(std::regex_match(id, std::regex("20260301T130509\\.250123Z-[0-9a-f]{16}"))) << id;
    EXPECT_NE(new_transfer_id(time), new_transfer_id(time));
    EXPECT_LT(new_transfer_id(time + 1us), new_transfer_id(time + 2us));
    EXPECT_LT(new_transfer_id(time), new_transfer_id(time + 24h));
}

}  // namespace
