#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "files/received_file.h"
#include "tests/support/temp_dir.h"

namespace {

class ReceivedFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.write("DATA.TXT", "older file\r\n");
        before = dir.snapshot();
    }

    void receive(ReceivedFile& file, const std::string& text) {
        ASSERT_EQ(file.create(dir / "DATA.TXT", false), FileError::none);
        ASSERT_EQ(file.stream().write(text.data(), text.size()), text.size());
    }

    TempDir dir;
    std::map<std::string, std::string> before;
};

TEST_F(ReceivedFileTest, CommitReplacesTheOlderFile) {
    ReceivedFile file;
    receive(file, "new\n");
    EXPECT_EQ(dir.read("DATA.TXT"), "older file\r\n");  // untouched while receiving
    EXPECT_EQ(dir.snapshot().size(), 2u);

    ASSERT_TRUE(file.commit());
    EXPECT_FALSE(file.is_open());
    const std::map<std::string, std::string> after = {{"DATA.TXT", "new\r\n"}};
    EXPECT_EQ(dir.snapshot(), after);
}

TEST_F(ReceivedFileTest, DiscardAndDestructionLeaveTheDirectoryAsItWas) {
    {
        ReceivedFile file;
        receive(file, "partial\n");
        file.discard();
        EXPECT_EQ(dir.snapshot(), before);
        receive(file, "again\n");
    }
    EXPECT_EQ(dir.snapshot(), before);
}

TEST_F(ReceivedFileTest, CommitThatCannotRenameLeavesNothing) {
    std::filesystem::create_directory(dir.path() / "BUSY.TXT");
    std::filesystem::create_directory(dir.path() / "BUSY.TXT" / "inside");
    ReceivedFile file;
    ASSERT_EQ(file.create(dir / "BUSY.TXT", true), FileError::none);
    file.stream().write("x", 1);
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(dir.snapshot(), before);
}

TEST_F(ReceivedFileTest, CreateInMissingDirectory) {
    ReceivedFile file;
    EXPECT_EQ(file.create(dir / "NO/DATA.TXT", false), FileError::not_found);
    EXPECT_FALSE(file.is_open());
}

TEST_F(ReceivedFileTest, BinaryModeStoresBytesAsGiven) {
    ReceivedFile file;
    ASSERT_EQ(file.create(dir / "PROG.PD3", true), FileError::none);
    file.stream().write("a\nb\r\n", 5);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(dir.read("PROG.PD3"), "a\nb\r\n");
}

}  // namespace
