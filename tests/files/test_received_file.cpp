#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "base/cause.h"
#include "files/file_faults.h"
#include "files/files_context.h"
#include "files/received_file.h"
#include "files/temporary_names.h"
#include "tests/support/noted_cause.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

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

TEST_F(ReceivedFileTest, ALinkAtTheNameIsReplacedAndNeverFollowed) {
    dir.write("ELSEWHERE.TXT", "not ours\r\n");
    fs::create_symlink(dir / "ELSEWHERE.TXT", dir.path() / "LINK.TXT");
    ReceivedFile file{ctx};
    receive(file, "LINK.TXT", "new\n");
    ASSERT_TRUE(file.finish());
    ASSERT_TRUE(file.put_in_place());
    EXPECT_FALSE(fs::is_symlink(dir.path() / "LINK.TXT"));
    EXPECT_EQ(dir.read("LINK.TXT"), "new\r\n");
    EXPECT_EQ(dir.read("ELSEWHERE.TXT"), "not ours\r\n");
}

// As root the folder's permissions stop nothing: the system's refusal comes through the seam.
class RefusingFolder : public ReceivedFileTest {
  protected:
    void refuse_new_files() { file_faults = FileFaults{.fail_at = 1, .error_number = EACCES}; }
};

TEST_F(RefusingFolder, AnOlderFileThatMayBeWrittenIsWrittenOver) {
    refuse_new_files();
    ReceivedFile file{ctx};
    receive(file, "DATA.TXT", "new\n");
    EXPECT_TRUE(file.in_place());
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
    const std::optional<std::string> cause = take_failure_cause(ctx.causes);
    ASSERT_TRUE(cause);
    EXPECT_NE(cause->find("DATA.TXT: emptied"), std::string::npos) << *cause;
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

TEST(TemporaryNames, OnlyTheFormThatTheReceiveMakes) {
    EXPECT_TRUE(is_temporary_name(".DATA.TXT.Ab12Cd.part"));
    EXPECT_TRUE(is_temporary_name(".X.aaaaaa.part"));
    EXPECT_TRUE(is_temporary_name(temporary_name_for("STOCK.DAT")));
    for (const char* other :
         {"DATA.TXT.Ab12Cd.part", ".DATA.TXT.Ab1.part", ".DATA.TXT.Ab12C-.part", "..Ab12Cd.part",
          ".DATA.TXT.Ab12Cd.tmp", ".LONGERNAME.TXT.Ab12Cd.part"}) {
        EXPECT_FALSE(is_temporary_name(other)) << other;
    }
}

}  // namespace
