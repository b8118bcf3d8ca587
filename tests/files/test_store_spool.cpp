#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "files/file_faults.h"
#include "files/received_description.h"
#include "files/received_output.h"
#include "files/store_spool.h"
#include "files_fixture.h"

namespace fs = std::filesystem;

namespace {

// Receives into dir/pc with the spool of a loop that stores its data files.
class SpoolTest : public FilesFixture {
  protected:
    void SetUp() override {
        FilesFixture::SetUp();
        fs::create_directory(dir.path() / "pc");
        spool = spool_folder_of(dir / "pc");
    }

    // A data file of the fields 6 and 3 received, committed with its spool entry.
    ResultCode receive(const std::string& records, int count) {
        fresh_context();
        ctx.files.spool = {spool, "/dev/ttyUSB0", "2026-03-01T14:05:09.250+01:00"};
        transfer.paths = split_path(dir / "pc/STOCK.DAT");
        transfer.given_path = transfer.paths.joined();
        transfer.file_kind = KIND_DATA;
        transfer.layout.field_count = 2;
        transfer.layout.field_len[0] = 6;
        transfer.layout.field_len[1] = 3;
        ctx.files.file_faults = faults;
        ctx.files.binary = true;
        ReceivedOutput output(ctx);
        if (output.prepare(transfer.paths.joined(), description_path(transfer), true) !=
            FileError::none) {
            return Er_PATH;
        }
        // As a receive ends: one whose records could not be stored discards them.
        const bool stored = output.file().write(records.data(), records.size()) == records.size();
        return write_fld(ctx, output, stored ? Er_NOERROR : Er_PATH, count);
    }

    std::map<std::string, std::string> pc_files() const {
        std::map<std::string, std::string> files;
        for (const auto& [name, contents] : dir.snapshot()) {
            if (name.starts_with("pc/") && !name.starts_with("pc/.ostrel-spool")) {
                files[name] = contents;
            }
        }
        return files;
    }

    std::string spool;
    FileFaults faults;
};

TEST_F(SpoolTest, AReceiveLeavesAnEntryThatALaterOneOfTheNameLeavesAlone) {
    ASSERT_EQ(receive("AAAAAAaaa\r\n", 1), Er_NOERROR);
    const std::string first = ctx.spooled;
    ASSERT_EQ(receive("BBBBBBbbb\r\nCCCCCCccc\r\n", 2), Er_NOERROR);
    EXPECT_NE(ctx.spooled, first);

    const std::vector<SpoolEntry> entries = spool_entries(spool);
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].id, first);
    EXPECT_EQ(entries[1].id, ctx.spooled);
    std::ifstream kept(entries[0].data_file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "AAAAAAaaa\r\n");
    EXPECT_EQ(entries[0].records, 1);
    EXPECT_EQ(entries[1].records, 2);
    EXPECT_EQ(entries[1].port, "/dev/ttyUSB0");
    EXPECT_EQ(entries[1].time, "2026-03-01T14:05:09.250+01:00");
    EXPECT_TRUE(entries[1].binary);
    EXPECT_EQ(entries[1].stored_file, fs::absolute(dir / "pc/STOCK.DAT").string());
    // The entry holds the committed file itself, and its description beside it.
    EXPECT_TRUE(fs::equivalent(entries[1].data_file, dir / "pc/STOCK.DAT"));
    EXPECT_TRUE(fs::equivalent(entries[1].folder + "/STOCK.FLD", dir / "pc/STOCK.FLD"));
    EXPECT_FALSE(entries[1].refused);
}

// Whichever step of the commit fails, the receive leaves the folder as it was and no entry, or,
// where a link cannot be made, copies the file into the entry and succeeds.
TEST_F(SpoolTest, EveryStepThatFailsLeavesTheFolderAndTheSpoolAsTheyWere) {
    ASSERT_EQ(receive("OLDOLDold\r\n", 1), Er_NOERROR);
    const std::string older = ctx.spooled;
    auto before = pc_files();
    bool copied = false;
    for (long step = 1;; ++step) {
        SCOPED_TRACE("at step " + std::to_string(step));
        faults = FileFaults{.fail_at = step, .error_number = EXDEV};
        const ResultCode result = receive("NEWNEWnew\r\n", 1);
        faults = {};
        const std::vector<SpoolEntry> entries = spool_entries(spool);
        if (result == Er_NOERROR) {
            ASSERT_EQ(entries.size(), 2U);
            EXPECT_EQ(dir.read("pc/STOCK.DAT"), "NEWNEWnew\r\n");
            std::ifstream spooled(entries[1].data_file, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(spooled), {}), "NEWNEWnew\r\n");
            copied = copied || !fs::equivalent(entries[1].data_file, dir / "pc/STOCK.DAT");
            remove_entry(entries[1]);
            if (ctx.files.file_faults.counted < step) {
                break;  // no step was left to fail
            }
            ASSERT_EQ(receive("OLDOLDold\r\n", 1), Er_NOERROR);
            remove_entry(spool_entries(spool).back());
            before = pc_files();  // its description tells the time it was written again
            continue;
        }
        std::map<std::string, std::string> after_failure = pc_files();
        // The older pair stays; the records the terminal was told are stored stay beside it,
        // under the names that keep them.
        std::map<std::string, std::string> kept;
        std::erase_if(after_failure, [&kept](const auto& file) {
            const bool is_kept = file.first.ends_with(".kept");
            if (is_kept) {
                kept.insert(file);
            }
            return is_kept;
        });
        EXPECT_EQ(after_failure, before);
        for (const auto& [name, contents] : kept) {
            if (name.starts_with("pc/STOCK.DAT.")) {
                EXPECT_EQ(contents, "NEWNEWnew\r\n") << name;
            }
            fs::remove(dir / name);
        }
        ASSERT_EQ(entries.size(), 1U);
        EXPECT_EQ(entries[0].id, older);
        EXPECT_EQ(std::distance(fs::directory_iterator(spool), fs::directory_iterator()), 1);
        ASSERT_LT(step, 200) << "the commit never ran through";
    }
    EXPECT_TRUE(copied) << "no link failed over to a copy";
}

TEST_F(SpoolTest, ASpoolThatTakesNothingFailsTheReceive) {
    dir.write("pc/.ostrel-spool", "a file where the folder should be");
    EXPECT_EQ(receive("AAAAAAaaa\r\n", 1), Er_PATH);
    EXPECT_FALSE(fs::exists(dir / "pc/STOCK.DAT"));
    EXPECT_EQ(ctx.spooled, "");
}

// A loop killed between the pair's commit and the entry's: the entry of a pair that took its
// names joins the spool at the next start, one whose pair did not is dropped. A load reads the
// spool while the loop receives, so it leaves both as they are: to it, an entry that a receive
// is staging looks like one whose pair never took its names.
TEST_F(SpoolTest, WhatAKillInTheCommitLeftIsTakenInOrDroppedAtTheStartOnly) {
    ASSERT_EQ(receive("AAAAAAaaa\r\n", 1), Er_NOERROR);
    const SpoolEntry committed = spool_entries(spool)[0];
    fs::rename(committed.folder, committed.folder + ".new");
    const std::string never = spool + "/20260301T130509.250123Z-0000000000000001.new";
    fs::create_directory(never);
    dir.write("pc/.ostrel-spool/20260301T130509.250123Z-0000000000000001.new/STOCK.DAT",
              "lost in the commit\r\n");
    std::ofstream(never + "/transfer")
        << "data=STOCK.DAT\nfile=" << committed.stored_file << "\nrecords=1\n";

    EXPECT_TRUE(spool_entries(spool).empty());
    EXPECT_TRUE(fs::exists(never));
    EXPECT_TRUE(fs::exists(committed.folder + ".new"));
    recover_staged_entries(spool);
    const std::vector<SpoolEntry> recovered = spool_entries(spool);
    ASSERT_EQ(recovered.size(), 1U);
    EXPECT_EQ(recovered[0].id, committed.id);
    EXPECT_FALSE(fs::exists(never));
}

TEST_F(SpoolTest, ARefusedEntryStaysWithWhyAndAStoredOneGoes) {
    ASSERT_EQ(receive("AAAAAAaaa\r\n", 1), Er_NOERROR);
    ASSERT_EQ(receive("BBBBBBbbb\r\n", 1), Er_NOERROR);
    std::vector<SpoolEntry> entries = spool_entries(spool);
    ASSERT_TRUE(refuse_entry(entries[0], "the table has other columns"));
    ASSERT_TRUE(remove_entry(entries[1]));
    entries = spool_entries(spool);
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].refused, "the table has other columns");
    EXPECT_EQ(dir.read("pc/STOCK.DAT"), "BBBBBBbbb\r\n");
}

}  // namespace
