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
    // The texts come slowly enough for the disk to be full before the last record goes to it.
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

// Only the older file's room makes the new one fit: the disk holds `older_blocks` of it and has
// `free_blocks` left, where the new file takes five blocks and its description one.
class FullDiskWithAnOlderFile : public FullDisk {
  protected:
    static constexpr int NEW_RECORDS = 600;  // 19,800 bytes: five blocks of 4 KiB

    void arrange(const std::vector<std::string>& terminal_options = {}) {
        records = record_lines(NEW_RECORDS, RECORD_LEN, 14);
        prepare(Direction::receive, records, terminal_options);
        dir.write("pc/STOCK.DAT", std::string(10 * BLOCK, 'o'));
        ASSERT_TRUE(leave_free(dir / "pc/FILLER", 2 * BLOCK));
        before = target_files();
    }

    static constexpr unsigned long BLOCK = 4096;
    std::string records;
    std::map<std::string, std::string> before;
};

TEST_F(FullDiskWithAnOlderFile, IsWrittenOverItWithAWarning) {
    arrange();
    const Finished run = this->run();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Communication Normal End.\n");
    EXPECT_EQ(dir.read("pc/STOCK.DAT"), records);
    EXPECT_NE(dir.read("pc/STOCK.FLD").find("fields\t6 20 5"), std::string::npos);
    EXPECT_NE(run.err.find("STOCK.DAT: written over the older file: the disk has room for the new "
                           "one only in its place"),
              std::string::npos)
        << run.err;
}

// Its hard link would keep the older file's blocks.
TEST_F(FullDiskWithAnOlderFile, WithBackupsIsRefusedAtItsHeading) {
    arrange();
    const Finished run = run_ostrel({"receive", dir / "pc", "--backup=numbered"});
    EXPECT_EQ(run.status, 72) << run.err;
    EXPECT_EQ(target_files(), before);
}

TEST_F(FullDiskWithAnOlderFile, CostsTheOlderFileWhenTheReceiveFailsAndSaysSo) {
    arrange({"--delay", "5"});
    const auto ostrel = start();
    ASSERT_TRUE(wait_for_event("text 00100 ok"));
    terminal->stop();
    const Finished run = ostrel->wait();
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(dir.read("pc/STOCK.DAT"), "");
    EXPECT_NE(run.err.find("STOCK.DAT: emptied: the disk had room for the new file only in its "
                           "place, so it was written over"),
              std::string::npos)
        << run.err;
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
