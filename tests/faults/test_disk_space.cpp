#include <sys/stat.h>

#include <string>

#include "file_transfer.h"
#include "mounted_folder.h"
#include "record_lines.h"

namespace {

constexpr unsigned long SMALL_DISK = 64 * 1024;
constexpr int RECORD_BYTES = FileTransfer::RECORD_LEN + 2;

// Receives into pc/, with a small disk of its own mounted there.
class FullDisk : public FileTransfer {
  protected:
    void SetUp() override {
        FileTransfer::SetUp();
        if (!running_as_root()) {
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        }
        if (!disk.small_tmpfs(dir / "pc", SMALL_DISK)) {
            GTEST_SKIP() << "no small tmpfs: " << disk.why();
        }
    }

    MountedFolder disk;
};

TEST_F(FullDisk, FileBiggerThanTheFreeSpaceIsRefusedAtItsHeading) {
    const int records = 2 * static_cast<int>(SMALL_DISK) / RECORD_BYTES;
    prepare(Direction::receive, record_lines(records, RECORD_LEN, 11));
    const auto before = target_files();

    const Finished run = this->run();

    EXPECT_EQ(run.status, 72);
    EXPECT_EQ(run.out, "72 : Disk memory full.\n");
    EXPECT_EQ(target_files(), before);
}

TEST_F(FullDisk, DiskThatFillsUpDuringTheReceiveEndsItWithoutAFile) {
    // Room for the file when its heading comes, and for much more than one buffer of records.
    const int records = static_cast<int>(SMALL_DISK) * 3 / 4 / RECORD_BYTES;
    // The texts come slowly enough for the disk to be full before the first buffer of records
    // goes to it.
    prepare(Direction::receive, record_lines(records, RECORD_LEN, 12), {"--delay", "10"});
    auto expected = target_files();
    const auto ostrel = start();
    ASSERT_TRUE(wait_for_event("heading ok"));
    ASSERT_TRUE(fill_the_disk(dir / "pc/FILLER"));
    expected["FILLER"] = dir.read("pc/FILLER");

    const Finished run = ostrel->wait();

    EXPECT_EQ(run.status, 72) << run.out << run.err;
    EXPECT_EQ(run.out, "72 : Disk memory full.\n");
    EXPECT_EQ(target_files(), expected);
}

class ReadOnlyFolder : public FileTransfer {
  protected:
    void TearDown() override { chmod((dir / "pc").c_str(), 0755); }

    MountedFolder mount;
};

TEST_F(ReadOnlyFolder, ReceiveIntoItEndsWith71AndLeavesTheOlderFile) {
    prepare(Direction::receive, record_lines(3, RECORD_LEN, 13));
    // As root, permissions stop nothing: the folder is made read-only by a mount instead.
    if (running_as_root()) {
        if (!mount.read_only(dir / "pc")) {
            GTEST_SKIP() << "no read-only bind mount: " << mount.why();
        }
    } else {
        ASSERT_EQ(chmod((dir / "pc").c_str(), 0555), 0);
    }
    const auto before = target_files();

    const Finished run = this->run();

    EXPECT_EQ(run.status, 71);
    EXPECT_EQ(run.out, "71 : Path not found.\n");
    EXPECT_EQ(target_files(), before);
}

}  // namespace
