#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/cause.h"
#include "files/file_faults.h"
#include "files/files_context.h"
#include "files/folder_lock.h"
#include "files/received_file.h"
#include "files/temporary_names.h"
#include "tests/support/noted_cause.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Uses lstat(), so a link would report its own mode. The mask drops the file type and keeps the
// permission bits.
mode_t mode_of(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class ReceivedFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.write("DATA.TXT", "older file\r\n");
        before = dir.snapshot();
    }

    // Stops before finish(), which leaves each test to choose how the receive ends.
    void receive(ReceivedFile& file, const std::string& name, const std::string& text) {
        ASSERT_EQ(file.prepare(dir / name, false), FileError::none);
        ASSERT_EQ(file.write(text.data(), text.size()), text.size());
    }

    TempDir dir;
    std::map<std::string, std::string> before;
    FilesContext ctx;  // the receive's: its causes and its file faults
    FileFaults& file_faults = ctx.files.file_faults;
};

TEST_F(ReceivedFileTest, PutInPlaceReplacesTheOlderFileKeepingItsPermissions) {
    ASSERT_EQ(chmod((dir / "DATA.TXT").c_str(), 0640), 0);
    ReceivedFile file{ctx};
    receive(file, "DATA.TXT", "new\n");
    EXPECT_EQ(dir.read("DATA.TXT"), "older file\r\n");  // untouched while receiving
    EXPECT_EQ(dir.snapshot().size(), 2u);

    ASSERT_TRUE(file.finish());
    ASSERT_TRUE(file.put_in_place());
    EXPECT_FALSE(file.is_open());
    const std::map<std::string, std::string> after = {{"DATA.TXT", "new\r\n"}};
    EXPECT_EQ(dir.snapshot(), after);
    EXPECT_EQ(mode_of(dir / "DATA.TXT"), 0640u);
}

TEST_F(ReceivedFileTest, DiscardAndDestructionLeaveTheFolderAsItWas) {
    {
        ReceivedFile file{ctx};
        receive(file, "DATA.TXT", "partial\n");
        file.discard();
        EXPECT_EQ(dir.snapshot(), before);
        receive(file, "DATA.TXT", "again\n");
        ASSERT_TRUE(file.finish());
    }
    EXPECT_EQ(dir.snapshot(), before);
}

TEST_F(ReceivedFileTest, ANameThatCannotTakeAFileIsRefusedBeforeAnythingChanges) {
    fs::create_directory(dir.path() / "FOLDER.TXT");
    ASSERT_EQ(mkfifo((dir / "PIPE.TXT").c_str(), 0600), 0);
    struct RefusedCase {
        const char* name;
        FileError error;
        const char* cause;
    };
    const RefusedCase cases[] = {
        {"FOLDER.TXT", FileError::other, "FOLDER.TXT: is a directory"},
        {"PIPE.TXT", FileError::other, "PIPE.TXT: not a regular file"},
        {"NO/DATA.TXT", FileError::not_found, "NO/: no such file or directory"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReceivedFile file{ctx};
        EXPECT_EQ(file.prepare(dir / c.name, false), c.error);
        EXPECT_FALSE(file.is_open());
        const std::optional<std::string> cause = take_failure_cause(ctx.causes);
        ASSERT_TRUE(cause);
        EXPECT_NE(cause->find(c.cause), std::string::npos) << *cause;
    }
    EXPECT_EQ(dir.snapshot(), before);
}

// A link at the name stands for a place of the site's: it stays, and the file at the end of its
// chain of links takes the new contents, through a temporary file beside that file.
TEST_F(ReceivedFileTest, ALinkAtTheNameStaysAndTheFileItLeadsToTakesTheContents) {
    TempDir shared;
    shared.write("STOCK.DAT", "older shared file\r\n");
    ASSERT_EQ(chmod((shared / "STOCK.DAT").c_str(), 0640), 0);
    fs::create_symlink(shared / "STOCK.DAT", dir.path() / "VIA.TXT");
    fs::create_symlink("VIA.TXT", dir.path() / "LINK.TXT");
    ReceivedFile file{ctx};
    receive(file, "LINK.TXT", "new\n");
    EXPECT_EQ(file.final_path(), fs::canonical(shared / "STOCK.DAT").string());
    EXPECT_EQ(file.older_length(), 19);
    EXPECT_EQ(shared.snapshot().size(), 2u) << "no temporary file beside the target";

    ASSERT_TRUE(file.finish());
    ASSERT_TRUE(file.put_in_place());
    EXPECT_TRUE(fs::is_symlink(dir.path() / "LINK.TXT"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "VIA.TXT"));
    EXPECT_EQ(dir.read("LINK.TXT"), "new\r\n");
    const std::map<std::string, std::string> after = {{"STOCK.DAT", "new\r\n"}};
    EXPECT_EQ(shared.snapshot(), after);
    EXPECT_EQ(mode_of(shared / "STOCK.DAT"), 0640u);
}

TEST_F(ReceivedFileTest, ALinkThatLeadsToNoFileIsRefusedBeforeAnythingChanges) {
    fs::create_directory(dir.path() / "FOLDER");
    fs::create_symlink(dir / "FOLDER", dir.path() / "TOFOLDER.TXT");
    fs::create_symlink(dir / "MISSING.TXT", dir.path() / "DANGLING.TXT");
    fs::create_symlink("LOOP.TXT", dir.path() / "LOOP.TXT");
    struct RefusedCase {
        const char* name;
        FileError error;
        std::string cause;
    };
    const RefusedCase cases[] = {
        {"TOFOLDER.TXT", FileError::other,
         cause_text({dir / "TOFOLDER.TXT", "a symbolic link to the folder " + dir / "FOLDER",
                     "make it lead to a file, or remove it"})},
        {"DANGLING.TXT", FileError::not_found,
         cause_text({dir / "DANGLING.TXT", "a symbolic link that leads to nothing",
                     "make it lead to a file, or remove it"})},
        {"LOOP.TXT", FileError::other,
         cause_text({dir / "LOOP.TXT", "too many levels of symbolic links", {}})},
    };
    // The names alone: a snapshot would follow the links.
    const auto names = [this] {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            found.insert(entry.path().filename().string());
        }
        return found;
    };
    const std::set<std::string> before_links = names();
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReceivedFile file{ctx};
        EXPECT_EQ(file.prepare(dir / c.name, false), c.error);
        EXPECT_FALSE(file.is_open());
        EXPECT_EQ(take_failure_cause(ctx.causes), c.cause);
        EXPECT_TRUE(fs::is_symlink(dir.path() / c.name));
    }
    EXPECT_EQ(names(), before_links);
}

// The disk has room for the new file only in the older one's place.
TEST_F(ReceivedFileTest, WrittenOverForTheDisksRoomWithAWarning) {
    {
        ReceivedFile file{ctx};
        ASSERT_EQ(file.prepare(dir / "DATA.TXT", false), FileError::none);
        EXPECT_EQ(file.older_length(), 12);
        ASSERT_TRUE(file.write_over_older());
        EXPECT_EQ(file.in_place(), InPlace::disk_room);
        EXPECT_EQ(dir.snapshot(), before) << "a temporary file is left, or the older one touched";
        ASSERT_EQ(file.write("new\n", 4), 4u);
        ASSERT_TRUE(file.finish());
        ASSERT_TRUE(file.put_in_place());
        const std::map<std::string, std::string> after = {{"DATA.TXT", "new\r\n"}};
        EXPECT_EQ(dir.snapshot(), after);
        EXPECT_EQ(take_warnings(ctx.causes),
                  std::vector<std::string>{
                      cause_text({dir / "DATA.TXT", WRITTEN_OVER, "free some room on its disk"})});
    }
    // A failure after the first byte costs the older file, as the warnings say.
    ReceivedFile file{ctx};
    receive(file, "DATA.TXT", "partial\n");
    ASSERT_TRUE(file.write_over_older());
    file.write("partial\n", 8);
    file.discard();
    EXPECT_EQ(dir.read("DATA.TXT"), "");
    const std::vector<std::string> warnings = take_warnings(ctx.causes);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].find("DATA.TXT: emptied: the disk had room for the new file only in its "
                               "place"),
              std::string::npos)
        << warnings[1];
    // Without an older file there is no room to take.
    ReceivedFile new_file{ctx};
    ASSERT_EQ(new_file.prepare(dir / "NEW.TXT", false), FileError::none);
    EXPECT_FALSE(new_file.older_length());
    EXPECT_FALSE(new_file.write_over_older());
}

// As root the folder's permissions stop nothing: the system's refusal comes through the seam.
class RefusingFolder : public ReceivedFileTest {
  protected:
    // Makes the first counted file step fail with EACCES. It is called right before prepare(), so
    // the refusal meets the creation of the new file.
    void refuse_new_files() { file_faults = FileFaults{.fail_at = 1, .error_number = EACCES}; }
};

TEST_F(RefusingFolder, AnOlderFileThatMayBeWrittenIsWrittenOver) {
    refuse_new_files();
    ReceivedFile file{ctx};
    receive(file, "DATA.TXT", "new\n");
    EXPECT_EQ(file.in_place(), InPlace::folder_refuses);
    ASSERT_TRUE(file.finish());
    ASSERT_TRUE(file.put_in_place());
    const std::map<std::string, std::string> after = {{"DATA.TXT", "new\r\n"}};
    EXPECT_EQ(dir.snapshot(), after);
}

TEST_F(RefusingFolder, FailureBeforeTheFirstByteKeepsTheOlderFileAfterItTheFileIsEmptied) {
    {
        refuse_new_files();
        ReceivedFile untouched{ctx};
        ASSERT_EQ(untouched.prepare(dir / "DATA.TXT", false), FileError::none);
        untouched.discard();
        EXPECT_EQ(dir.snapshot(), before);
    }
    refuse_new_files();
    ReceivedFile written{ctx};
    receive(written, "DATA.TXT", "new\n");
    written.discard();
    EXPECT_EQ(dir.read("DATA.TXT"), "");
    EXPECT_EQ(take_warnings(ctx.causes),
              std::vector<std::string>{
                  cause_text({dir / "DATA.TXT",
                              "emptied: its folder takes no new file, so it was written over",
                              {}})});
}

// What a link leads to is never written over: a failure would cost a file of another place.
TEST_F(RefusingFolder, ALinkIntoAFolderThatTakesNoNewFileIsRefused) {
    fs::create_symlink(dir / "DATA.TXT", dir.path() / "LINK.TXT");
    refuse_new_files();
    ReceivedFile file{ctx};
    EXPECT_EQ(file.prepare(dir / "LINK.TXT", false), FileError::access_denied);
    EXPECT_EQ(file.in_place(), InPlace::no);
    EXPECT_EQ(take_failure_cause(ctx.causes),
              cause_text({fs::canonical(dir.path()).string() + "/",
                          "permission denied: no file may be created in it",
                          "receive into a folder that you may write to"}));
    EXPECT_EQ(dir.read("DATA.TXT"), "older file\r\n");
}

TEST_F(RefusingFolder, WithoutAnOlderFileTheFolderIsNamedAsTheCause) {
    refuse_new_files();
    ReceivedFile file{ctx};
    EXPECT_EQ(file.prepare(dir / "NEW.TXT", false), FileError::access_denied);
    EXPECT_EQ(take_failure_cause(ctx.causes),
              cause_text({dir / "", "permission denied: no file may be created in it",
                          "receive into a folder that you may write to"}));
    EXPECT_EQ(dir.snapshot(), before);
}

TEST_F(ReceivedFileTest, StaleTemporaryFilesGoButThoseOfALiveReceiveStay) {
    const std::string stale = temporary_name_for(dir / "DATA.TXT");
    std::filesystem::copy_file(dir / "DATA.TXT", stale);
    dir.write(".NOTES.TXT.part", "a file of the user's, not of this form");
    ReceivedFile live{ctx};
    receive(live, "DATA.TXT", "new\n");
    const auto with_live = dir.snapshot();
    EXPECT_EQ(with_live.size(), before.size() + 3);

    remove_stale_temporaries(dir / "");

    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(dir.snapshot().size(), before.size() + 2);
    ASSERT_TRUE(live.finish());
    ASSERT_TRUE(live.put_in_place());
    EXPECT_EQ(dir.read("DATA.TXT"), "new\r\n");
}

// The clean-up passes over a folder that another receive holds locked for its commit: what that
// receive keeps aside under temporary names bears no lock of its own.
TEST_F(ReceivedFileTest, TheCleanUpLeavesAFolderInUseAlone) {
    const std::string stale = temporary_name_for(dir / "DATA.TXT");
    std::filesystem::copy_file(dir / "DATA.TXT", stale);
    {
        FolderLocks committing;
        ASSERT_EQ(committing.take(ctx, {dir / ""}), Er_NOERROR);
        remove_stale_temporaries(dir / "");
        EXPECT_TRUE(fs::exists(stale));
    }
    remove_stale_temporaries(dir / "");
    EXPECT_FALSE(fs::exists(stale));
}

// Beside the file a link leads to, in a place that is not the receive's own, only that file's
// temporary files are taken.
TEST_F(ReceivedFileTest, BesideALinksFileOnlyItsOwnTemporaryFilesAreCleanedUp) {
    TempDir shared;
    shared.write("stock-of-store-12.dat", "shared\r\n");
    const std::string stale = temporary_name_for(shared / "stock-of-store-12.dat");
    const std::string others = temporary_name_for(shared / "NOTES.TXT");
    shared.write(file_name_of(stale), "left by a receive that was killed");
    shared.write(file_name_of(others), "of another program, in the form of ours");
    remove_stale_temporaries_of(shared / "stock-of-store-12.dat");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(others));
}

TEST(TemporaryNames, OnlyTheFormThatTheReceiveMakes) {
    EXPECT_TRUE(is_temporary_name(".DATA.TXT.Ab12Cd.part"));
    EXPECT_TRUE(is_temporary_name(".X.aaaaaa.part"));
    EXPECT_TRUE(is_temporary_name(temporary_name_for("STOCK.DAT")));
    // Beside the file a link leads to, those of its name alone, however long.
    EXPECT_TRUE(
        is_temporary_name_of(".stock-of-store-12.dat.Ab12Cd.part", "stock-of-store-12.dat"));
    EXPECT_FALSE(is_temporary_name_of(".DATA.TXT.Ab12Cd.part", "STOCK.DAT"));
    EXPECT_FALSE(is_temporary_name_of(".STOCK.DAT.Ab12Cd.kept", "STOCK.DAT"));
    EXPECT_FALSE(is_temporary_name(kept_name_for("STOCK.DAT", "Ab12Cd")));
    for (const char* other :
         {"DATA.TXT.Ab12Cd.part", ".DATA.TXT.Ab1.part", ".DATA.TXT.Ab12C-.part", "..Ab12Cd.part",
          ".DATA.TXT.Ab12Cd.tmp", ".LONGERNAME.TXT.Ab12Cd.part"}) {
        EXPECT_FALSE(is_temporary_name(other)) << other;
    }
}

}  // namespace
