#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "files/dos_file.h"
#include "files/files_context.h"
#include "files/os_files.h"
#include "files/received_file.h"
#include "files/temporary_names.h"
#include "tests/support/temp_dir.h"

namespace {

// The stream layer does its own text translation over a binary stream: the runtime's text mode
// must never get in too, or every line would end in CR CR LF.
TEST(WindowsFiles, TextModeWritesOneCarriageReturnPerLine) {
    TempDir dir;
    DosFile out;
    ASSERT_TRUE(out.create_new(dir / "DATA.TXT", false));
    const std::string lines = "ONE\nTWO\n";
    ASSERT_EQ(out.write(lines.data(), lines.size()), lines.size());
    ASSERT_TRUE(out.close());
    EXPECT_EQ(dir.read("DATA.TXT"), "ONE\r\nTWO\r\n");

    dir.write("IN.TXT", "ONE\r\nTWO\r\n\x1aJUNK");
    DosFile in;
    ASSERT_TRUE(in.open(dir / "IN.TXT", DosFile::Mode::read, false));
    std::string read;
    for (int c = in.getc(); c != EOF; c = in.getc()) {
        read += static_cast<char>(c);
    }
    EXPECT_EQ(read, "ONE\nTWO\n");
}

TEST(WindowsFiles, NewFileRefusesAnExistingName) {
    TempDir dir;
    dir.write("TAKEN.TXT", "keep");
    DosFile file;
    EXPECT_FALSE(file.create_new(dir / "TAKEN.TXT", true));
    EXPECT_EQ(file.last_error(), FileError::already_exists);
    EXPECT_EQ(dir.read("TAKEN.TXT"), "keep");
}

TEST(WindowsFiles, RenameReplacesAnOlderFileAndTellsWhyItFailed) {
    TempDir dir;
    dir.write("NEW.PART", "new");
    dir.write("DATA.TXT", "old");
    ASSERT_TRUE(rename_file(dir / "NEW.PART", dir / "DATA.TXT", nullptr));
    EXPECT_EQ(dir.snapshot(), (std::map<std::string, std::string>{{"DATA.TXT", "new"}}));

    errno = 0;
    EXPECT_FALSE(rename_file(dir / "MISSING.PART", dir / "DATA.TXT", nullptr));
    EXPECT_EQ(file_error_from_errno(errno), FileError::not_found);
}

// An open file cannot be removed by another: that is what keeps a live receive's temporary file
// from the clean-up of the stale ones.
TEST(WindowsFiles, TheCleanUpRemovesStaleTemporaryFilesButNotOpenOnes) {
    TempDir dir;
    dir.write("DATA.TXT", "older\r\n");
    const std::string stale = temporary_name_for(dir / "DATA.TXT");
    DosFile left;
    ASSERT_TRUE(left.create_new(stale, true));
    ASSERT_TRUE(left.close());
    FilesContext ctx;
    ReceivedFile live(ctx);
    ASSERT_EQ(live.prepare(dir / "DATA.TXT", false), FileError::none);
    ASSERT_EQ(live.write("new\n", 4), 4u);

    remove_stale_temporaries(dir / "");

    EXPECT_EQ(dir.snapshot().size(), 2u);  // the older file and the live temporary one
    ASSERT_TRUE(live.finish());
    ASSERT_TRUE(live.put_in_place());
    EXPECT_EQ(dir.snapshot(), (std::map<std::string, std::string>{{"DATA.TXT", "new\r\n"}}));
}

TEST(WindowsFiles, AFolderAtTheNameIsRefused) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "DATA.TXT");
    FilesContext ctx;
    ReceivedFile file(ctx);
    EXPECT_EQ(file.prepare(dir / "DATA.TXT", false), FileError::other);
    EXPECT_TRUE(dir.snapshot().empty());
}

TEST(WindowsFiles, FreeSpaceOfTheFolderAndOfAMissingOne) {
    TempDir dir;
    const auto free = free_space(dir / "");
    ASSERT_TRUE(free);
    EXPECT_GT(free->bytes, 0u);
    // Files take whole blocks, of at least a sector.
    EXPECT_GE(free->block_size, 512u);
    EXPECT_EQ(free->bytes % free->block_size, 0u);
    EXPECT_FALSE(free_space(dir / "no such folder"));
}

}  // namespace
