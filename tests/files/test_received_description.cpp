#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/cause.h"
#include "files/file_faults.h"
#include "files/fld_reader.h"
#include "files/received_description.h"
#include "files/received_output.h"
#include "files_fixture.h"
#include "tests/support/kept_files.h"
#include "tests/support/noted_cause.h"

namespace {

// Splits at CR LF only. A rest without a line end gets a marker, so "a\r\nb" yields "a" and "b(no
// line end)" and cannot pass for a complete line.
std::vector<std::string> dos_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "(no line end)");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// A record of the fields 10, 5 and 20, stored as one line of 37 bytes.
const std::string record = "0123456789abcdeABCDEFGHIJKLMNOPQRST\n";

// The text expected on disk: each record's closing LF has become CR LF. That is 35 + 2 = 37 bytes
// a record, hence 111 for three.
std::string lines_of(int records) {
    std::string text;
    for (int i = 0; i < records; ++i) {
        text += record.substr(0, record.size() - 1) + "\r\n";
    }
    return text;
}

class WriteFldTest : public FilesFixture {
  protected:
    // The receive side up to its end: the name settled, the layout from the heading, the records
    // written into the output file.
    void receive(const std::string& name, std::vector<std::uint16_t> fields, int records) {
        transfer.paths = split_path(dir / name);
        ASSERT_EQ(chk_fname(transfer.paths.fname, transfer.paths.ext), Er_NOERROR);
        transfer.file_kind = kind_of_ext(transfer.paths.ext);
        transfer.layout.field_count = static_cast<std::uint16_t>(fields.size());
        std::copy(fields.begin(), fields.end(), transfer.layout.field_len);
        ASSERT_EQ(output.prepare(transfer.paths.joined(), description_path(transfer), false),
                  FileError::none);
        for (int i = 0; i < records; ++i) {
            output.file().write(record.data(), record.size());
        }
    }

    // Gives the output file, still under its temporary name, a last-write time.
    void date_output(int year, int month, int day, int hour, int minute, int second) {
        // Finishing comes before the dating, because a later write would set a new time.
        ASSERT_TRUE(output.file().finish());
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        // Lets mktime() find out whether summer time applies, so the local time comes back as
        // given.
        local.tm_isdst = -1;
        const std::time_t when = std::mktime(&local);
        const utimbuf times{when, when};
        // The temporary name is not known here, so the file is found by its ending.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path().filename().string().ends_with(".part")) {
                ASSERT_EQ(utime(entry.path().c_str(), &times), 0);
            }
        }
    }

    std::vector<std::string> description(const std::string& name) {
        return dos_lines(dir.read(name));
    }

    ReceivedOutput output{ctx};
};

TEST_F(WriteFldTest, DescribesAReceivedDataFile) {
    receive("DATA.TXT", {10, 5, 20}, 3);
    date_output(2045, 1, 2, 3, 4, 5);
    ASSERT_EQ(write_fld(ctx, output, Er_NOERROR, 3), Er_NOERROR);

    const std::vector<std::string> lines = description("DATA.FLD");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "* created by Ostrelkit   V1.01");
    EXPECT_EQ(lines[1].substr(0, 1), "*");
    const std::vector<std::string> facts(lines.begin() + 2, lines.end());
    const std::vector<std::string> expected = {"file\tDATA.TXT", "date\t2045-01-02  3:04:04",
                                               "size\t111", "records\t3", "fields\t10 5 20"};
    EXPECT_EQ(facts, expected);
    EXPECT_EQ(dir.read("DATA.TXT"), lines_of(3));
    // What the disk check at the heading counts for it.
    EXPECT_LE(dir.read("DATA.FLD").size(), description_size(transfer, 111, 3));
    EXPECT_GE(dir.read("DATA.FLD").size() + 4, description_size(transfer, 111, 3));
}

TEST_F(WriteFldTest, RecordAndFieldLinesInTheSingular) {
    struct LineCase {
        std::vector<std::uint16_t> fields;
        int records;
        const char* record_line;
        const char* field_line;
    };
    const LineCase cases[] = {
        {{35}, 1, "record\t1", "field\t35"},
        {{35}, 0, "record\t0", "field\t35"},
        {{30, 5}, 2, "records\t2", "fields\t30 5"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.record_line);
        receive("DATA.TXT", c.fields, c.records);
        ASSERT_EQ(write_fld(ctx, output, Er_NOERROR, c.records), Er_NOERROR);
        const std::vector<std::string> lines = description("DATA.FLD");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], c.record_line);
        EXPECT_EQ(lines.back(), c.field_line);
    }
}

TEST_F(WriteFldTest, ProgramFilesAndFldNamesGetNoDescription) {
    for (const char* name : {"PROG.PD3", "LIST.FLD"}) {
        SCOPED_TRACE(name);
        receive(name, {35}, 1);
        ASSERT_EQ(write_fld(ctx, output, Er_NOERROR, 1), Er_NOERROR);
    }
    const std::map<std::string, std::string> expected = {{"PROG.PD3", lines_of(1)},
                                                         {"LIST.FLD", lines_of(1)}};
    EXPECT_EQ(dir.snapshot(), expected);
}

TEST_F(WriteFldTest, FailedReceiveLeavesTheDirectoryAsItWas) {
    dir.write("DATA.TXT", "older\r\n");
    dir.write("DATA.FLD", "FIELDS 5\r\n");
    const auto before = dir.snapshot();
    receive("DATA.TXT", {10, 5, 20}, 2);
    EXPECT_EQ(write_fld(ctx, output, Er_ABORT, 3), Er_ABORT);
    EXPECT_FALSE(output.file().is_open());
    EXPECT_EQ(dir.snapshot(), before);
}

TEST_F(WriteFldTest, SuccessfulReceiveReplacesFileAndDescription) {
    dir.write("DATA.TXT", "older\r\n");
    dir.write("DATA.FLD", "FIELDS 5\r\n");
    receive("DATA.TXT", {10, 5, 20}, 1);
    ASSERT_EQ(write_fld(ctx, output, Er_NOERROR, 1), Er_NOERROR);
    EXPECT_EQ(dir.read("DATA.TXT"), lines_of(1));
    EXPECT_EQ(description("DATA.FLD").back(), "fields\t10 5 20");
    EXPECT_EQ(dir.snapshot().size(), 2u);
}

TEST_F(WriteFldTest, NamesThatCannotTakeTheFilesAreRefusedWhenTheOutputIsPrepared) {
    dir.write("DATA.TXT", "older\r\n");
    std::filesystem::create_directories(dir.path() / "DATA.FLD");
    std::filesystem::create_directories(dir.path() / "ITEMS.TXT");
    const auto before = dir.snapshot();
    for (const char* name : {"DATA.TXT", "ITEMS.TXT"}) {
        SCOPED_TRACE(name);
        transfer.paths = split_path(dir / name);
        transfer.file_kind = KIND_DATA;
        EXPECT_EQ(output.prepare(transfer.paths.joined(), description_path(transfer), false),
                  FileError::other);
        EXPECT_FALSE(output.file().is_open());
        EXPECT_EQ(dir.snapshot(), before);
    }
    EXPECT_EQ(take_failure_cause(ctx.causes), cause_text({dir / "DATA.FLD", "is a directory", {}}));
}

// Whatever step of a receive's end fails, the folder keeps the older pair, whole; the result
// says whether the system found no room; what the terminal was told is stored is kept.
TEST_F(WriteFldTest, AFailureAtAnyStepLeavesTheOlderPairAsItWasAndKeepsTheRecords) {
    for (const int error_number : {ENOSPC, EDQUOT, EIO}) {
        const ResultCode no_room = error_number == EIO ? Er_PATH : Er_DISKFULL;
        bool succeeded = false;
        for (long step = 1; !succeeded; ++step) {
            SCOPED_TRACE("step " + std::to_string(step) + ", errno " +
                         std::to_string(error_number));
            for (const auto& [name, contents] : dir.snapshot()) {
                std::filesystem::remove(dir.path() / name);
            }
            dir.write("DATA.TXT", "older\r\n");
            dir.write("DATA.FLD", "FIELDS 5\r\n");
            const auto before = dir.snapshot();
            file_faults = FileFaults{.fail_at = step, .error_number = error_number};
            transfer.paths = split_path(dir / "DATA.TXT");
            transfer.file_kind = KIND_DATA;
            transfer.layout.field_count = 1;
            transfer.layout.field_len[0] = 35;
            if (output.prepare(transfer.paths.joined(), description_path(transfer), false) !=
                FileError::none) {
                EXPECT_EQ(dir.snapshot(), before);
                continue;
            }
            ReceivedFile& file = output.file();
            const bool written =
                file.write(record.data(), record.size()) == record.size() && file.hand_to_system();
            if (!written) {
                file.note_failure();
            }
            const ResultCode result = write_fld(ctx, output, written ? Er_NOERROR : Er_DISKFULL, 1);
            succeeded = file_faults.counted < step;
            auto after = dir.snapshot();
            const auto kept = take_kept(after);
            if (result == Er_NOERROR) {
                EXPECT_EQ(after.at("DATA.TXT"), lines_of(1));
                EXPECT_EQ(dos_lines(after.at("DATA.FLD")).back(), "field\t35");
                EXPECT_EQ(after.size(), 2u);
                EXPECT_TRUE(kept.empty());
                continue;
            }
            EXPECT_EQ(after, before);
            EXPECT_TRUE(take_failure_cause(ctx.causes)) << "no cause noted";
            if (!written) {
                EXPECT_TRUE(kept.empty()) << "the terminal was told it was not stored";
                continue;
            }
            EXPECT_EQ(result, no_room);
            ASSERT_EQ(kept.size(), 2u);
            EXPECT_EQ(kept.at("DATA.TXT"), lines_of(1));
            const std::vector<std::string> kept_lines = dos_lines(kept.at("DATA.FLD"));
            EXPECT_EQ(std::vector<std::string>(kept_lines.end() - 3, kept_lines.end()),
                      (std::vector<std::string>{"size\t37", "record\t1", "field\t35"}));
            ASSERT_LT(step, 200) << "the end of a receive never ran through";
        }
    }
}

TEST_F(WriteFldTest, ARefusedEndOfNoRecordsKeepsNothing) {
    dir.write("DATA.TXT", "older\r\n");
    std::filesystem::create_directory(dir.path() / "DATA.FLD~");
    const auto before = dir.snapshot();
    transfer.paths = split_path(dir / "DATA.TXT");
    transfer.file_kind = KIND_DATA;
    transfer.layout.field_count = 1;
    transfer.layout.field_len[0] = 35;
    ASSERT_EQ(output.prepare(transfer.paths.joined(), description_path(transfer), false,
                             {BackupControl::simple, "~"}),
              FileError::none);
    dir.write("DATA.FLD", "FIELDS 5\r\n");  // now a backup of it is due, which cannot be made
    auto expected = before;
    expected["DATA.FLD"] = "FIELDS 5\r\n";
    EXPECT_EQ(write_fld(ctx, output, Er_NOERROR, 0), Er_PATH);
    EXPECT_EQ(dir.snapshot(), expected);
}

TEST_F(WriteFldTest, DescriptionIsReadBackWhenTheFileIsSent) {
    receive("DATA.TXT", {10, 5, 20}, 3);
    ASSERT_EQ(write_fld(ctx, output, Er_NOERROR, 3), Er_NOERROR);

    fresh_context();
    ASSERT_EQ(choose("DATA.TXT"), Er_NOERROR);
    ASSERT_EQ(prepare_layout(ctx), Er_NOERROR);
    EXPECT_EQ(front.field_questions, 0);
    EXPECT_EQ(transfer.layout.field_count, 3);
    EXPECT_EQ(transfer.layout.record_len, 35);
}

}  // namespace
