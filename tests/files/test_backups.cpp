#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "files/backup_names.h"
#include "files/file_faults.h"
#include "files/received_description.h"
#include "files/received_output.h"
#include "files_fixture.h"
#include "tests/support/kept_files.h"
#include "tests/support/noted_cause.h"

namespace {

using Files = std::map<std::string, std::string>;

// A beginning counts when just one word has it: "no" fits none and "ne" fits never, but "n" fits
// none, never, nil and numbered and so gives nothing. Case matters, and letters beyond a word do
// too: "numbers" is no beginning of "numbered".
TEST(BackupControl, TheWordsOfTheGnuToolsAndTheirUnambiguousBeginnings) {
    struct WordCase {
        const char* word;
        std::optional<BackupControl> control;
    };
    const WordCase cases[] = {
        {"none", BackupControl::none},
        {"off", BackupControl::none},
        {"simple", BackupControl::simple},
        {"never", BackupControl::simple},
        {"existing", BackupControl::existing},
        {"nil", BackupControl::existing},
        {"numbered", BackupControl::numbered},
        {"t", BackupControl::numbered},
        {"num", BackupControl::numbered},
        {"ex", BackupControl::existing},
        {"no", BackupControl::none},
        {"ne", BackupControl::simple},
        {"n", std::nullopt},
        {"", std::nullopt},
        {"numbers", std::nullopt},
        {"NONE", std::nullopt},
    };
    for (const WordCase& c : cases) {
        EXPECT_EQ(parse_backup_control(c.word), c.control) << '"' << c.word << '"';
    }
}

// An empty word counts as not given, so the second argument decides. A wrong word does not:
// "sometimes" gives nullopt even with a good "t" behind it, so a typing error is never quietly
// replaced by another choice.
TEST(BackupControl, TheWordGivenThenVersionControlThenExisting) {
    const std::optional<std::string> none;
    EXPECT_EQ(chosen_backup_control(none, nullptr), BackupControl::existing);
    EXPECT_EQ(chosen_backup_control(none, ""), BackupControl::existing);
    EXPECT_EQ(chosen_backup_control(none, "numbered"), BackupControl::numbered);
    EXPECT_EQ(chosen_backup_control(std::string(), "never"), BackupControl::simple);
    EXPECT_EQ(chosen_backup_control(std::string("t"), "never"), BackupControl::numbered);
    EXPECT_EQ(chosen_backup_control(none, "sometimes"), std::nullopt);
    EXPECT_EQ(chosen_backup_control(std::string("sometimes"), "t"), std::nullopt);
}

// An empty suffix that was given does not fall through to the second argument as an empty control
// word does: "" with ".old" behind it gives "~". A suffix with a slash gives "~" from either
// source.
TEST(BackupSuffix, TheOneGivenThenSimpleBackupSuffixThenTilde) {
    const std::optional<std::string> none;
    EXPECT_EQ(chosen_backup_suffix(none, nullptr), "~");
    EXPECT_EQ(chosen_backup_suffix(none, ".old"), ".old");
    EXPECT_EQ(chosen_backup_suffix(std::string(".bak"), ".old"), ".bak");
    // Neither may name a file outside the folder, nor the file itself.
    EXPECT_EQ(chosen_backup_suffix(std::string(""), ".old"), "~");
    EXPECT_EQ(chosen_backup_suffix(std::string("/../x"), nullptr), "~");
    EXPECT_EQ(chosen_backup_suffix(none, "x/y"), "~");
}

TEST(BackupNumbers, TheHighestOfTheFilesOwnNumberedBackups) {
    TempDir dir;
    EXPECT_EQ(highest_backup_number(dir / "DATA.TXT"), 0);
    // Numbers are compared as numbers, since as text ~9~ would come after ~10~. The others must
    // not count: a leading zero (~011~), ten digits, no digits, no closing tilde, or the name of
    // another file that differs by one letter.
    for (const char* name : {"DATA.TXT.~2~", "DATA.TXT.~10~", "DATA.TXT.~9~", "DATA.TXT.~011~",
                             "DATA.TXT.~x~", "DATA.TXT.~~", "DATA.TXT~", "DATA.TX.~40~",
                             "ATA.TXT.~50~", "DATA.TXT.~60", "DATA.TXT.~1000000000~"}) {
        dir.write(name, "");
    }
    EXPECT_EQ(highest_backup_number(dir / "DATA.TXT"), 10);
    EXPECT_EQ(numbered_backup_name(dir / "DATA.TXT", 11), dir / "DATA.TXT.~11~");
}

// A received data file about to be put in place over the older pair DATA.TXT and DATA.FLD.
class BackupTest : public FilesFixture {
  protected:
    // The text without its line feed is 10 characters, the same as the one field length set in
    // receive(). On disk the line feed becomes CR LF.
    static constexpr const char* RECORD = "new record\n";

    // The description carries the length of the data, so "older" gives "fields 5". This lets a
    // test see that a description found under a backup name is the older one.
    void older_pair(const std::string& contents) {
        dir.write("DATA.TXT", contents + "\r\n");
        dir.write("DATA.FLD", "fields " + std::to_string(contents.size()) + "\r\n");
    }

    // The output prepared and its one record written: false when either failed.
    bool receive(const BackupPlan& plan) {
        transfer.paths = split_path(dir / "DATA.TXT");
        transfer.file_kind = KIND_DATA;
        transfer.layout.field_count = 1;
        transfer.layout.field_len[0] = 10;
        if (output.prepare(transfer.paths.joined(), description_path(transfer), false, plan) !=
            FileError::none) {
            return false;
        }
        const std::size_t length = std::char_traits<char>::length(RECORD);
        if (output.file().write(RECORD, length) != length) {
            output.file().note_failure();
            return false;
        }
        return true;
    }

    // The end of the receive: a successful one commits, unless the output could not be
    // prepared or written (then the terminal is told, and nothing is kept).
    ResultCode store(const BackupPlan& plan) {
        told_stored = receive(plan);
        return write_fld(ctx, output, told_stored ? Er_NOERROR : Er_PATH, 1);
    }

    // After a failure: the folder as it was, and the record kept with its description where the
    // terminal was told it is stored.
    void expect_older_pair_and_kept_record(const Files& before) {
        Files after = dir.snapshot();
        const Files kept = take_kept(after);
        EXPECT_EQ(after, before);
        if (!told_stored) {
            EXPECT_TRUE(kept.empty());
            return;
        }
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(kept.at("DATA.TXT"), "new record\r\n");
        EXPECT_NE(kept.at("DATA.FLD").find("size\t12\r\nrecord\t1\r\nfield\t10"),
                  std::string::npos);
    }

    // The names of the folder with the first line of each.
    Files first_lines() const {
        Files lines;
        for (const auto& [name, contents] : dir.snapshot()) {
            // Without a CR LF, find gives npos and the whole contents are taken. The rest of a
            // description is left out so that the expected maps need not spell it out.
            lines[name] = contents.substr(0, contents.find("\r\n"));
        }
        return lines;
    }

    ReceivedOutput output{ctx};
    bool told_stored = false;
};

TEST_F(BackupTest, NumberedBackupsOfThePairShareOneNumber) {
    older_pair("first");
    ASSERT_EQ(store({BackupControl::numbered, "~"}), Er_NOERROR);
    // Kept whole, because the map below compares first lines, and those are the same for both new
    // descriptions. The second store must move this very file to ~2~.
    const std::string first_description = dir.read("DATA.FLD");
    ASSERT_EQ(store({BackupControl::numbered, "~"}), Er_NOERROR);

    const Files expected = {
        {"DATA.TXT", "new record"},     {"DATA.FLD", "* created by Ostrelkit   V1.01"},
        {"DATA.TXT.~1~", "first"},      {"DATA.FLD.~1~", "fields 5"},
        {"DATA.TXT.~2~", "new record"}, {"DATA.FLD.~2~", "* created by Ostrelkit   V1.01"},
    };
    EXPECT_EQ(first_lines(), expected);
    EXPECT_EQ(dir.read("DATA.FLD.~2~"), first_description);
}

// DATA.TXT has no numbered backup and DATA.FLD has number 4, so both take 5. The one numbered
// backup is also enough to make "existing" choose numbers for the pair.
TEST_F(BackupTest, ThePairTakesTheNumberAboveTheHigherOfTheTwo) {
    older_pair("older");
    dir.write("DATA.FLD.~4~", "an old description\r\n");
    ASSERT_EQ(store({BackupControl::existing, "~"}), Er_NOERROR);
    EXPECT_EQ(dir.read("DATA.TXT.~5~"), "older\r\n");
    EXPECT_EQ(dir.read("DATA.FLD.~5~"), "fields 5\r\n");
    // The new pair, the two backups with number 5 and the untouched DATA.FLD.~4~.
    EXPECT_EQ(dir.snapshot().size(), 5u);
}

// "oldest" is lost on purpose: DATA.TXT.old is written over with "older", while DATA.FLD.old is
// new.
TEST_F(BackupTest, SimpleBackupsReplaceTheirOlderOnes) {
    older_pair("older");
    dir.write("DATA.TXT.old", "oldest\r\n");
    ASSERT_EQ(store({BackupControl::simple, ".old"}), Er_NOERROR);
    const Files expected = {{"DATA.TXT", "new record"},
                            {"DATA.FLD", "* created by Ostrelkit   V1.01"},
                            {"DATA.TXT.old", "older"},
                            {"DATA.FLD.old", "fields 5"}};
    EXPECT_EQ(first_lines(), expected);
}

TEST_F(BackupTest, ExistingIsSimpleWhereNoNumberedBackupIsThere) {
    older_pair("older");
    ASSERT_EQ(store({BackupControl::existing, "~"}), Er_NOERROR);
    EXPECT_EQ(dir.read("DATA.TXT~"), "older\r\n");
    EXPECT_EQ(dir.read("DATA.FLD~"), "fields 5\r\n");
}

TEST_F(BackupTest, OnlyWhatIsReplacedIsBackedUp) {
    dir.write("DATA.TXT", "a file without a description\r\n");
    ASSERT_EQ(store({BackupControl::numbered, "~"}), Er_NOERROR);
    // The new pair and DATA.TXT.~1~; there was no older description, so there is no DATA.FLD.~1~.
    EXPECT_EQ(dir.snapshot().size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "DATA.TXT.~1~"));

    // With the pair gone and ~1~ left, the next store replaces nothing. The count is 3 again,
    // where a needless backup would make it more.
    std::filesystem::remove(dir.path() / "DATA.TXT");
    std::filesystem::remove(dir.path() / "DATA.FLD");
    ASSERT_EQ(store({BackupControl::numbered, "~"}), Er_NOERROR);
    EXPECT_EQ(dir.snapshot().size(), 3u) << "a new file needs no backup";
}

TEST_F(BackupTest, ABackupNameThatCannotTakeTheFileRefusesTheReceiveAsItWas) {
    older_pair("older");
    std::filesystem::create_directory(dir.path() / "DATA.FLD~");
    const Files before = dir.snapshot();
    EXPECT_EQ(store({BackupControl::simple, "~"}), Er_PATH);
    expect_older_pair_and_kept_record(before);
    EXPECT_EQ(take_failure_cause(ctx.causes),
              cause_text({dir / "DATA.FLD~", "is a directory", {}}));
}

TEST_F(BackupTest, ASuffixThatWouldNameTheNewDescriptionIsRefusedAtTheHeading) {
    dir.write("DATA", "older\r\n");
    const Files before = dir.snapshot();
    transfer.paths = split_path(dir / "DATA");
    transfer.file_kind = KIND_DATA;
    EXPECT_EQ(output.prepare(transfer.paths.joined(), description_path(transfer), false,
                             {BackupControl::existing, ".FLD"}),
              FileError::other);
    EXPECT_EQ(dir.snapshot(), before);
    EXPECT_EQ(take_failure_cause(ctx.causes),
              cause_text({dir / "DATA.FLD",
                          "the simple backup of " + dir / "DATA" + " would take its name",
                          "choose another --suffix"}));
}

// Whatever step of the end of a receive fails, the older pair stays and no backup is left.
TEST_F(BackupTest, AFailureAtAnyStepLeavesTheFolderAsItWas) {
    const BackupPlan plans[] = {{BackupControl::numbered, "~"}, {BackupControl::simple, "~"}};
    for (const BackupPlan& plan : plans) {
        bool succeeded = false;
        for (long step = 1; !succeeded; ++step) {
            SCOPED_TRACE("step " + std::to_string(step) +
                         (plan.control == BackupControl::simple ? ", simple" : ", numbered"));
            for (const auto& [name, contents] : dir.snapshot()) {
                std::filesystem::remove(dir.path() / name);
            }
            older_pair("older");
            dir.write("DATA.TXT~", "an older backup\r\n");
            dir.write("DATA.TXT.~1~", "an older numbered backup\r\n");
            const Files before = dir.snapshot();
            file_faults = FileFaults{.fail_at = step, .error_number = EIO};
            const ResultCode result = store(plan);
            succeeded = file_faults.counted < step;
            file_faults = FileFaults{};
            if (result != Er_NOERROR) {
                expect_older_pair_and_kept_record(before);
                EXPECT_TRUE(take_failure_cause(ctx.causes)) << "no cause noted";
                continue;
            }
            Files expected = before;
            expected["DATA.TXT"] = "new record\r\n";
            expected["DATA.FLD"] = dir.read("DATA.FLD");
            const char* numbered = plan.control == BackupControl::numbered ? ".~2~" : "~";
            expected[std::string("DATA.TXT") + numbered] = "older\r\n";
            expected[std::string("DATA.FLD") + numbered] = "fields 5\r\n";
            EXPECT_EQ(dir.snapshot(), expected);
            ASSERT_LT(step, 200) << "the end of a receive never ran through";
        }
    }
}

// A site that links the pair to places of its own, in two folders: the links stay, the files they
// lead to are replaced (the description first), each backed up beside itself; a failure at any
// step leaves both places as they were.
TEST_F(BackupTest, ALinkedPairIsReplacedWhereItsLinksLead) {
    TempDir data_place;
    TempDir description_place;
    std::error_code no_links;
    std::filesystem::create_symlink(data_place / "items.dat", dir.path() / "PROBE", no_links);
    if (no_links) {
        GTEST_SKIP() << "the system makes no symbolic links here: " << no_links.message();
    }
    std::filesystem::remove(dir.path() / "PROBE");
    bool succeeded = false;
    for (long step = 1; !succeeded; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        for (const TempDir* place : {&dir, &data_place, &description_place}) {
            for (const auto& entry : std::filesystem::directory_iterator(place->path())) {
                std::filesystem::remove(entry.path());
            }
        }
        data_place.write("items.dat", "older\r\n");
        description_place.write("items.fld", "fields 5\r\n");
        std::filesystem::create_symlink(data_place / "items.dat", dir.path() / "DATA.TXT");
        std::filesystem::create_symlink(description_place / "items.fld", dir.path() / "DATA.FLD");
        const Files data_before = data_place.snapshot();
        const Files description_before = description_place.snapshot();
        file_faults = FileFaults{.fail_at = step, .error_number = EIO};
        const ResultCode result = store({BackupControl::numbered, "~"});
        succeeded = file_faults.counted < step;
        file_faults = FileFaults{};
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "DATA.TXT"));
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "DATA.FLD"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
        Files data_after = data_place.snapshot();
        const Files kept = take_kept(data_after);
        if (result != Er_NOERROR) {
            EXPECT_EQ(data_after, data_before);
            EXPECT_EQ(description_place.snapshot(), description_before);
            EXPECT_EQ(kept.size(), told_stored ? 2u : 0u) << "beside the file the link leads to";
            if (told_stored) {
                EXPECT_EQ(kept.at("items.dat"), "new record\r\n");
            }
            continue;
        }
        const Files data_expected = {{"items.dat", "new record\r\n"},
                                     {"items.dat.~1~", "older\r\n"}};
        EXPECT_EQ(data_after, data_expected);
        const Files description_after = description_place.snapshot();
        EXPECT_EQ(description_after.size(), 2u);
        EXPECT_EQ(description_after.at("items.fld.~1~"), "fields 5\r\n");
        EXPECT_NE(description_after.at("items.fld").find("file\tDATA.TXT"), std::string::npos);
        ASSERT_LT(step, 200) << "the end of a receive never ran through";
    }
}

TEST_F(BackupTest, AFolderThatTakesNoNewFileTakesNoBackupEither) {
    older_pair("older");
    const Files before = dir.snapshot();
    // The first creation is the temporary file: refused as a read-only folder refuses it.
    file_faults = FileFaults{.fail_at = 1, .error_number = EACCES};
    EXPECT_FALSE(receive({BackupControl::numbered, "~"}));
    EXPECT_EQ(dir.snapshot(), before);
    const std::optional<std::string> cause = take_failure_cause(ctx.causes);
    ASSERT_TRUE(cause);
    EXPECT_NE(cause->find("no backup of it can be made"), std::string::npos) << *cause;
}

}  // namespace
