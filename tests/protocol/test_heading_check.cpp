#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files/received_description.h"
#include "files/temporary_names.h"
#include "files/transfer_files.h"
#include "protocol/heading_check.h"
#include "protocol/receive_buffer.h"
#include "protocol/receive_disk_space.h"
#include "protocol/receive_output.h"
#include "tests/protocol/receive_terminal.h"

using namespace receive_terminal;

namespace {

std::string asked_directory;

// The free space as the heading's need and a spare number of blocks make it: the records with
// their line ends, and the description of a data file, each in whole blocks, while the older ones
// stay until both are complete. The query is a plain function, so it learns the heading from the
// transfer that asks.
struct Disk {
    std::uint64_t block_size = 4096;
    std::optional<std::int64_t> spare_blocks;  // nothing: the query fails
};
Disk disk;
const TransferContext* asking = nullptr;

std::optional<FreeSpace> free_beyond_the_need(const std::string& directory) {
    asked_directory = directory;
    if (!disk.spare_blocks) {
        return std::nullopt;
    }
    const FreeSpace unit{0, disk.block_size};
    const std::int32_t announced = asking->receive.rcv_serial_no;
    const std::int64_t records = (asking->transfer.layout.record_len + 2) * announced;
    const std::uint64_t need = unit.taken_by(static_cast<std::uint64_t>(records)) +
                               unit.taken_by(static_cast<std::uint64_t>(
                                   description_size(asking->transfer, records, announced)));
    const auto spare = static_cast<std::uint64_t>(*disk.spare_blocks * disk.block_size);
    return FreeSpace{need + spare, disk.block_size};
}

// The heading check alone: a heading put into the buffer as the driver leaves it (without its
// SOH), judged, answered, and the receive ended as the driver ends it.
class HeadingCheck : public ReceiveFixture {
  protected:
    void SetUp() override {
        ReceiveFixture::SetUp();
        dir.write("DATA.TXT", "an older file");
        // Taken after the older file is written, so an equal snapshot later shows both that this
        // file survived and that nothing was left beside it.
        before = dir.snapshot();
    }

    std::uint16_t check(const std::string& fields) {
        load(stored_text(bytes_of(fields), ctx.line.comm));
        return pkt_hdr_chk(ctx, US5, US2, US9, US10, result);
    }

    // The end of the receive: commits the output file after success, removes it otherwise.
    ResultCode end_receive() { return close_output(ctx, result); }

    // Starts as an error, so a case expecting Er_NOERROR passes only if the check has written the
    // code itself.
    ResultCode result = Er_GENERAL;
    std::map<std::string, std::string> before;
};

struct NameCase {
    const char* title;
    std::string chosen_fname;
    std::string chosen_ext;
    std::string name_field;  // 12 characters
    ResultCode result;
    std::string stored_as;  // the file the accepted heading created
    std::string after_name = fields({"00000", "01", "10"});  // no records, one field of 10 bytes
};

const std::string PROGRAM_FILE = "00000";  // no records, no layout
constexpr const char* DATA_FILE = "DATA.TXT    ";

class HeadingName : public HeadingCheck, public ::testing::WithParamInterface<NameCase> {};

TEST_P(HeadingName, SettlesTheOutputName) {
    const NameCase& c = GetParam();
    choose(c.chosen_fname, c.chosen_ext);
    const std::uint16_t next = check(c.name_field + c.after_name);
    EXPECT_EQ(result, c.result);
    if (c.result == Er_NOERROR) {
        EXPECT_EQ(next, US9);
        EXPECT_EQ(peer.line, Bytes{ACK});
        EXPECT_EQ(transfer.paths.fname + transfer.paths.ext, c.stored_as);
        ASSERT_EQ(end_receive(), Er_NOERROR);
        EXPECT_EQ(dir.snapshot().count(c.stored_as), 1u);
    } else {
        EXPECT_EQ(next, US10);
        EXPECT_EQ(peer.line, Bytes{EOT});
        // Closing comes first because output already begun is removed there; only then must the
        // directory match its earlier state.
        end_receive();
        EXPECT_EQ(dir.snapshot(), before);
    }
}

// The placeholder is recognised only in capitals: (file) is capitalised and kept as an ordinary
// name. A recognised one takes the heading's whole name and drops the chosen extension. Otherwise
// the chosen name stays and its kind must agree with the heading's, so PROG.PD3 for the data file
// ITEMS gives Er_FILENAME, while a name that breaks the naming rules gives Er_HEADING.
INSTANTIATE_TEST_SUITE_P(
    Names, HeadingName,
    ::testing::Values(
        NameCase{"placeholder", "(FILE)", "", "DATA01.TXT  ", Er_NOERROR, "DATA01.TXT"},
        NameCase{"placeholder replaces the extension too", "(FILE)", ".DAT", "ITEMS.PD3   ",
                 Er_NOERROR, "ITEMS.PD3", PROGRAM_FILE},
        NameCase{"small letters become capitals", "(FILE)", "", "abc.pd3     ", Er_NOERROR,
                 "ABC.PD3", PROGRAM_FILE},
        NameCase{"hyphen inside", "(FILE)", "", "A-BC        ", Er_NOERROR, "A-BC"},
        NameCase{"leading blank", "(FILE)", "", " ABC        ", Er_HEADING, ""},
        NameCase{"leading hyphen", "(FILE)", "", "-ABC        ", Er_HEADING, ""},
        NameCase{"blank inside", "(FILE)", "", "AB CD       ", Er_HEADING, ""},
        NameCase{"nine characters", "(FILE)", "", "ABCDEFGHI   ", Er_HEADING, ""},
        NameCase{"four after the dot", "(FILE)", "", "AB.CDEF     ", Er_HEADING, ""},
        NameCase{"chosen data name keeps its name", "STOCK", ".DAT", "ITEMS       ", Er_NOERROR,
                 "STOCK.DAT"},
        NameCase{"chosen name is capitalised", "stock", ".dat", "ITEMS       ", Er_NOERROR,
                 "STOCK.DAT"},
        NameCase{"small placeholder is a name", "(file)", "", "ITEMS       ", Er_NOERROR, "(FILE)"},
        NameCase{"program name for a data file", "PROG", ".PD3", "ITEMS       ", Er_FILENAME, ""},
        NameCase{"data name for a program file", "STOCK", ".DAT", "ITEMS.PD3   ", Er_FILENAME, "",
                 PROGRAM_FILE},
        NameCase{"chosen name breaks the rules", "A{B}", "", "ITEMS       ", Er_HEADING, ""}),
    [](const auto& info) {
        std::string name = info.param.title;
        // googletest takes only letters, digits and underscores in a case name, so the blanks of
        // the titles are replaced.
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
        return name;
    });

TEST_F(HeadingCheck, PlaceholderNameGoesIntoTheTitle) {
    check(fields({"DATA01.TXT  ", "00000", "01", "10"}));
    ASSERT_FALSE(front.titles.empty());
    EXPECT_EQ(front.titles.back(), "Ostrel - DATA01.TXT");
}

TEST_F(HeadingCheck, AcceptedDataHeadingSetsTheLayout) {
    EXPECT_EQ(check(fields({"DATA.TXT    ", "00003", "03", "10", "05", "20"})), US5);
    EXPECT_EQ(result, Er_NOERROR);
    // Here the field holds the number of records the heading announced, not the serial number of a
    // text received.
    EXPECT_EQ(receive.rcv_serial_no, 3);
    EXPECT_EQ(transfer.file_kind, KIND_DATA);
    EXPECT_EQ(transfer.layout.field_count, 3);
    EXPECT_EQ(transfer.layout.field_len[0], 10);
    EXPECT_EQ(transfer.layout.field_len[1], 5);
    EXPECT_EQ(transfer.layout.field_len[2], 20);
    EXPECT_EQ(transfer.layout.record_len, 35);
    // serial number, record, end sequence, BCC: room for one byte more than the longest text
    EXPECT_EQ(receive.rcv_limit, 5 + 35 + 1 + 1);
}

TEST_F(HeadingCheck, AcceptedProgramHeadingTakesTheLengthOfItsKind) {
    ctx.line.comm.serial_numbers = 0;
    EXPECT_EQ(check(fields({"TOOL.EX3    ", "00002"})), US5);
    EXPECT_EQ(transfer.file_kind, KIND_EX3);
    EXPECT_EQ(transfer.layout.record_len, 130);
    EXPECT_EQ(transfer.layout.field_count, 0);
    EXPECT_EQ(receive.rcv_limit, 130 + 1 + 1);
}

struct LayoutCase {
    const char* title;
    const char* name_field;
    std::string after_name;  // record count, field count, field-length codes
    std::uint8_t answer;
    ResultCode result;
};

class HeadingLayout : public HeadingCheck, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(HeadingLayout, JudgesCountsAndLengths) {
    const LayoutCase& c = GetParam();
    const std::uint16_t next = check(c.name_field + c.after_name);
    EXPECT_EQ(peer.line, Bytes{c.answer});
    // NAK goes with Er_NOERROR: a heading that may be sent again is not yet a failed receive.
    EXPECT_EQ(result, c.result);
    if (c.answer == ACK) {
        EXPECT_EQ(next, US9);
        return;
    }
    EXPECT_EQ(next, c.answer == NAK ? US2 : US10);
    end_receive();
    EXPECT_EQ(dir.snapshot(), before);
}

// A program heading ends after the record count, at 12 + 5 = 17 bytes; a data heading adds two
// characters for the field count and two for each length, so one field makes 21. A wrong total
// gets NAK, but the field count is judged first: 00 and 17 come with a single length, which fits
// neither, and still get EOT. At most 16 fields are taken, and the lengths plus the number of
// fields may reach 255, which a last length of 53 just meets and 55 exceeds.
INSTANTIATE_TEST_SUITE_P(
    Layouts, HeadingLayout,
    ::testing::Values(
        LayoutCase{"program heading", "DATA.PD3    ", "00000", ACK, Er_NOERROR},
        LayoutCase{"program heading one byte longer", "DATA.PD3    ", "00000X", NAK, Er_NOERROR},
        LayoutCase{"program heading one byte shorter", "DATA.PD3    ", "0000", NAK, Er_NOERROR},
        LayoutCase{"data heading one byte longer", DATA_FILE, fields({"00000", "01", "10", "X"}),
                   NAK, Er_NOERROR},
        LayoutCase{"data heading one byte shorter", DATA_FILE, fields({"00000", "01", "1"}), NAK,
                   Er_NOERROR},
        LayoutCase{"data heading without a length", DATA_FILE, fields({"00000", "01"}), NAK,
                   Er_NOERROR},
        LayoutCase{"field count 00", DATA_FILE, fields({"00000", "00", "10"}), EOT, Er_HEADING},
        LayoutCase{"field count 17", DATA_FILE, fields({"00000", "17", "10"}), EOT, Er_HEADING},
        LayoutCase{"field count 1A", DATA_FILE, fields({"00000", "1A", "10"}), EOT, Er_HEADING},
        LayoutCase{"field length 00", DATA_FILE, fields({"00000", "01", "00"}), EOT, Er_HEADING},
        LayoutCase{"field length U5", DATA_FILE, fields({"00000", "01", "U5"}), EOT, Er_HEADING},
        LayoutCase{"lengths and count above 255", DATA_FILE, fields({"00000", "02", "P0", "55"}),
                   EOT, Er_HEADING},
        LayoutCase{"lengths and count 255", DATA_FILE, fields({"00000", "02", "P0", "53"}), ACK,
                   Er_NOERROR},
        LayoutCase{"sixteen fields", DATA_FILE,
                   fields({"00000", "16", "01010101010101010101010101010101"}), ACK, Er_NOERROR},
        LayoutCase{"record count 32768", DATA_FILE, fields({"32768", "01", "10"}), EOT, Er_HEADING},
        LayoutCase{"blank in the record count", DATA_FILE, fields({"00 01", "01", "10"}), EOT,
                   Er_HEADING}),
    [](const auto& info) {
        std::string name = info.param.title;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
        return name;
    });

struct SpoiledCase {
    const char* title;
    void (*spoil)(ReceiveSide& receive);
};

TEST_F(HeadingCheck, DamagedOrOverlongHeadingIsRefusedBeforeItsContents) {
    const SpoiledCase cases[] = {
        {"overflow", [](ReceiveSide& receive) { receive.rcv_overflow = 1; }},
        {"line error", [](ReceiveSide& receive) { receive.rcv_damaged = 1; }},
        {"wrong BCC", [](ReceiveSide& receive) { receive.rcv_buffer[3] ^= 0x01; }},
    };
    for (const SpoiledCase& c : cases) {
        SCOPED_TRACE(c.title);
        peer.line.clear();
        receive.rcv_overflow = 0;
        receive.rcv_damaged = 0;
        load(stored_text(bytes_of(fields({"DATA.TXT    ", "00000", "01", "10"})), ctx.line.comm));
        c.spoil(receive);
        EXPECT_EQ(pkt_hdr_chk(ctx, US5, US2, US9, US10, result), US2);
        EXPECT_EQ(peer.line, Bytes{NAK});
        EXPECT_TRUE(front.titles.empty());
        EXPECT_EQ(dir.snapshot(), before);
    }
}

TEST_F(HeadingCheck, EndSequenceThatDoesNotFitTheCountIsRefused) {
    // Only a stored heading can show it: on the line both end sequences are the same byte.
    Bytes text = bytes_of(fields({"DATA.TXT    ", "00000", "01", "10"}));
    text.push_back(0x17);
    std::uint8_t bcc = 0;
    for (std::uint8_t byte : text) {
        bcc ^= byte;
    }
    text.push_back(bcc);
    // Also where the disk has room only in the older file's place, which is then left as it was.
    for (const bool roomy : {true, false}) {
        SCOPED_TRACE(roomy ? "a roomy disk" : "room only in the older file's place");
        peer.line.clear();
        disk = Disk{4096, roomy ? 100 : -1};
        asking = &ctx;
        ctx.files.free_space_query = free_beyond_the_need;
        load(text);
        EXPECT_EQ(pkt_hdr_chk(ctx, US5, US2, US9, US10, result), US2);
        EXPECT_EQ(result, Er_NOERROR);
        EXPECT_EQ(peer.line, Bytes{NAK});
        EXPECT_FALSE(receive.transfer_file);
        EXPECT_EQ(dir.snapshot(), before);
        EXPECT_TRUE(ctx.causes.take(false).empty()) << "a warning for a file not written";
    }
}

TEST_F(HeadingCheck, OutputFileThatCannotBeCreatedEndsTheReceive) {
    // The heading itself is in order and sending it again could not help, so the answer is EOT and
    // not NAK.
    transfer.paths.dir = dir / "missing/";
    EXPECT_EQ(check(fields({"DATA.TXT    ", "00000", "01", "10"})), US10);
    EXPECT_EQ(result, Er_PATH);
    EXPECT_EQ(peer.line, Bytes{EOT});
    EXPECT_EQ(dir.snapshot(), before);
}

// A folder of many files costs the heading's answer nothing: what killed receives left there is
// cleared once the transfer has ended.
TEST_F(HeadingCheck, TheCleanUpWaitsUntilTheTransferHasEnded) {
    const std::string stale = temporary_name_for(dir / "OLDER.TXT");
    dir.write(file_name_of(stale), "left by a receive that was killed");
    check(fields({"DATA.TXT    ", "00000", "01", "10"}));
    EXPECT_EQ(peer.line, Bytes{ACK});
    EXPECT_TRUE(std::filesystem::exists(stale)) << "the heading's answer waited for the clean-up";
    ASSERT_EQ(end_receive(), Er_NOERROR);
    EXPECT_FALSE(std::filesystem::exists(stale));
}

struct DiskCase {
    const char* title;
    const char* count;
    Disk disk;
    bool older_file;  // an older DATA.TXT of one block
    BackupControl backup;
    ResultCode result;
    bool written_over = false;  // the older file's room let the file be written over it
};

class HeadingDiskSpace : public HeadingCheck, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(HeadingDiskSpace, ComparesTheNeedInBlocksWithTheFreeSpace) {
    const DiskCase& c = GetParam();
    if (!c.older_file) {
        std::filesystem::remove(dir / "DATA.TXT");
        before = dir.snapshot();
    }
    disk = c.disk;
    asking = &ctx;
    ctx.files.free_space_query = free_beyond_the_need;
    ctx.files.backups.control = c.backup;
    check(fields({"DATA.TXT    ", c.count, "01", "10"}));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(asked_directory, dir / "");
    EXPECT_EQ(peer.line, Bytes{c.result == Er_NOERROR ? ACK : EOT});
    if (c.result == Er_NOERROR) {
        EXPECT_EQ(receive.transfer_file->file().in_place(),
                  c.written_over ? InPlace::disk_room : InPlace::no);
    }
    if (c.older_file) {
        EXPECT_EQ(dir.read("DATA.TXT"), "an older file") << "touched before the first record";
    }
    end_receive();
    // Said once the older file was touched: here by the end of the receive, which empties it.
    const std::vector<Cause> warnings = ctx.causes.take(false);
    EXPECT_EQ(std::any_of(warnings.begin(), warnings.end(),
                          [](const Cause& cause) { return cause.cause == WRITTEN_OVER; }),
              c.written_over);
    if (c.result != Er_NOERROR) {
        EXPECT_EQ(dir.snapshot(), before);
    }
}

constexpr Disk SHORT_OF_A_BLOCK{4096, -1};

INSTANTIATE_TEST_SUITE_P(
    Disk, HeadingDiskSpace,
    ::testing::Values(
        DiskCase{"ExactlyEnough", "00003", {4096, 0}, true, BackupControl::none, Er_NOERROR},
        DiskCase{"ExactlyEnoughInBytes", "00003", {1, 0}, false, BackupControl::none, Er_NOERROR},
        DiskCase{"OneByteShort", "00003", {1, -1}, false, BackupControl::none, Er_DISKFULL},
        // A block for the records and one for the description.
        DiskCase{"OneFreeBlockForThreeRecords", "00003", SHORT_OF_A_BLOCK, false,
                 BackupControl::none, Er_DISKFULL},
        DiskCase{"OnlyTheOlderFilesRoomMakesItFit", "00003", SHORT_OF_A_BLOCK, true,
                 BackupControl::none, Er_NOERROR, true},
        DiskCase{"NotEvenWithTheOlderFilesRoom",
                 "00003",
                 {4096, -2},
                 true,
                 BackupControl::none,
                 Er_DISKFULL},
        DiskCase{"ABackupKeepsTheOlderFilesRoom", "00003", SHORT_OF_A_BLOCK, true,
                 BackupControl::numbered, Er_DISKFULL},
        DiskCase{
            "FailedQuery", "00000", {4096, std::nullopt}, true, BackupControl::none, Er_DISKFULL},
        DiskCase{"FreeSpaceBeyondThirtyTwoBits",
                 "32767",
                 {4096, 0x10'0000},
                 true,
                 BackupControl::none,
                 Er_NOERROR}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
