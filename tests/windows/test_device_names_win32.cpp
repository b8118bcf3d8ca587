#include <string>

#include "files/os_files.h"
#include "protocol/heading_check.h"
#include "protocol/receive_buffer.h"
#include "protocol/receive_output.h"
#include "tests/protocol/receive_terminal.h"

using namespace receive_terminal;

namespace {

TEST(DeviceNames, AreTheSystemsDevicesWithOrWithoutAnExtension) {
    struct Case {
        const char* fname;
        const char* ext;
        bool reserved;
    };
    // Only the whole base name counts: COM9.PD3 is reserved, while COM10, ACON and DATA.CON are
    // not.
    const Case cases[] = {
        {"CON", "", true},       {"PRN", ".TXT", true},   {"AUX", "", true},
        {"NUL", ".DAT", true},   {"COM1", "", true},      {"COM9", ".PD3", true},
        {"LPT1", "", true},      {"LPT9", ".X", true},    {"CONOUT$", "", true},
        {"COM0", "", false},     {"COM10", "", false},    {"LPT", "", false},
        {"CONSOLE", "", false},  {"NULL", ".TXT", false}, {"ACON", "", false},
        {"DATA", ".CON", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fname) + c.ext);
        EXPECT_EQ(is_reserved_device_name(c.fname, c.ext), c.reserved);
    }
}

// A terminal that names a device in its heading must not get the program to open that device.
class DeviceHeading : public ReceiveFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(DeviceHeading, IsRefusedAndNothingIsWritten) {
    dir.write("OLD.TXT", "an older file");
    const auto before = dir.snapshot();
    const Bytes text = stored_text(bytes_of(fields({GetParam(), "00001", "01", "10"})));
    std::copy(text.begin(), text.end(), receive.rcv_buffer);
    receive.rcv_pos = static_cast<int>(text.size());
    ResultCode result = Er_GENERAL;

    EXPECT_EQ(pkt_hdr_chk(ctx, US5, US2, US9, US10, result), US10);

    EXPECT_EQ(result, Er_HEADING);
    EXPECT_EQ(peer.line, Bytes{EOT});
    close_output(ctx, result);
    EXPECT_EQ(dir.snapshot(), before);
}

// Names are padded with spaces to 12 characters; nul.txt also covers lower case, which the table
// above lacks.
INSTANTIATE_TEST_SUITE_P(Names, DeviceHeading,
                         ::testing::Values("CON         ", "nul.txt     ", "COM1.DAT    ",
                                           "LPT3        ", "AUX.PD3     "));

TEST_F(ReceiveFixture, AChosenNameIsNotJudgedByTheHeadingsDeviceName) {
    choose("STOCK", ".DAT");
    const Bytes text = stored_text(bytes_of(fields({"CON         ", "00000", "01", "10"})));
    std::copy(text.begin(), text.end(), receive.rcv_buffer);
    receive.rcv_pos = static_cast<int>(text.size());
    ResultCode result = Er_GENERAL;

    EXPECT_EQ(pkt_hdr_chk(ctx, US5, US2, US9, US10, result), US9);

    EXPECT_EQ(result, Er_NOERROR);
    EXPECT_EQ(close_output(ctx, result), Er_NOERROR);
    EXPECT_EQ(dir.snapshot().count("STOCK.DAT"), 1u);
}

}  // namespace
