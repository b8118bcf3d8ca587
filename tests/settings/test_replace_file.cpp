/*
 * Checks that replacing a file either puts the whole new contents under its name or leaves what
 * stood there untouched. Each test works in its own temporary folder, and several compare a
 * snapshot of it with an exact map, so a stray leftover file fails them just as wrong contents
 * would. Failures are provoked for real, by a limit on file size or by taking away write
 * permission on the folder.
 */
#include "settings/replace_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include "settings/profile_file.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string old_contents = "[Settings]\nMaxspeed=1\n";
const std::string new_contents = "[Settings]\r\nComParam=com2:9600,e,7,2\r\nHParity=1\r\n";

// Limits the size of the files this process may write, as a full disk would.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Writing past the limit raises SIGXFSZ, which ends the process by default; while it is
        // ignored, the write fails with EFBIG instead.
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit drops, since an ordinary process could not raise a lowered hard
        // limit again.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the handler returns, so no write in between can meet the
        // limit with the default action in force.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }

  private:
    rlimit saved_{};
    void (*previous_handler_)(int) = nullptr;
};

TEST(ReplaceFile, WritesTheNewContentsAndLeavesNothingElse) {
    TempDir dir;
    dir.write("ostrel.ini", old_contents);
    ASSERT_TRUE(replace_file(dir / "ostrel.ini", new_contents));
    EXPECT_EQ(dir.snapshot(), (std::map<std::string, std::string>{{"ostrel.ini", new_contents}}));
}

TEST(ReplaceFile, LeavesAPipeOrAFolderUnderTheNameAlone) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.ini");
    EXPECT_FALSE(replace_file(dir / "pipe.ini", new_contents));
    EXPECT_FALSE(replace_file(dir / "folder.ini", new_contents));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.ini"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.ini"));
    // The pipe and the folder still exist but do not count in the snapshot, so an empty one shows
    // that no temporary file stayed behind.
    EXPECT_TRUE(dir.snapshot().empty());
}

TEST(ReplaceFile, CreatesMissingFolders) {
    TempDir dir;
    ASSERT_TRUE(replace_file(dir / "config/ostrel/ostrel.ini", new_contents));
    EXPECT_EQ(dir.read("config/ostrel/ostrel.ini"), new_contents);
}

TEST(ReplaceFile, AFailedWriteKeepsTheOldFileWhole) {
    TempDir dir;
    dir.write("ostrel.ini", old_contents);
    {
        // The new contents take 49 bytes, so the write breaks off after 8 at most. The block lifts
        // the limit before the folder is examined.
        FileSizeLimit disk_full(8);
        EXPECT_FALSE(replace_file(dir / "ostrel.ini", new_contents));
    }
    EXPECT_EQ(dir.snapshot(), (std::map<std::string, std::string>{{"ostrel.ini", old_contents}}));
}

TEST(ReplaceFile, AnUnwritableFolderKeepsTheOldFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the super-user";
    }
    TempDir dir;
    dir.write("ostrel.ini", old_contents);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(profile_save(profile_parse(new_contents), dir / "ostrel.ini"));
    // Write permission must return before the temporary folder's entries can be deleted.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(dir.snapshot(), (std::map<std::string, std::string>{{"ostrel.ini", old_contents}}));
}

TEST(ReplaceFile, KeepsTheLinkAndThePermissions) {
    TempDir dir;
    dir.write("real.ini", old_contents);
    fs::permissions(dir / "real.ini", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(dir / "real.ini", dir / "ostrel.ini");

    ASSERT_TRUE(replace_file(dir / "ostrel.ini", new_contents));
    // Renaming a new file over the link would turn the link into a regular file and leave real.ini
    // with the old contents.
    EXPECT_TRUE(fs::is_symlink(dir / "ostrel.ini"));
    EXPECT_EQ(dir.read("real.ini"), new_contents);
    EXPECT_EQ(fs::status(dir / "real.ini").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
