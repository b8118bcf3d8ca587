/*
 * Checks that parse_line_settings turns text such as "COM2:9600,o,7,2" into baud rate, parity
 * letter, data bits and stop bits, and returns false for malformed text.
 */
#include <gtest/gtest.h>

#include "serial/line_settings.h"

namespace {

TEST(LineSettings, ReadsTheFourValues) {
    LineSettings line;
    ASSERT_TRUE(parse_line_settings("COM2:9600,o,7,2", line));
    EXPECT_EQ(line.baud_rate, 9600u);
    EXPECT_EQ(line.parity, 'o');
    EXPECT_EQ(line.data_bits, 7);
    EXPECT_EQ(line.stop_bits, 2);

    // Letter case is free in the port name and the parity, which is stored in lower case.
    ASSERT_TRUE(parse_line_settings("com4:115200,E,8,1", line));
    EXPECT_EQ(line.baud_rate, 115200u);
    EXPECT_EQ(line.parity, 'e');
}

TEST(LineSettings, RefusesAnythingElse) {
    for (const char* text :
         {"", "COM1:", "COM1:19200,n,8", "COM1:19200,n,8,1,", "COM:19200,n,8,1", "LPT1:19200,n,8,1",
          "COM1 19200,n,8,1", "COM1:,n,8,1", "COM1:19200,m,8,1", "COM1:19200,n,6,1",
          "COM1:19200,n,8,3", "COM1:19200;n;8;1", "COM1:99999999999,n,8,1", "COM1:-300,n,8,1"}) {
        LineSettings line;
        EXPECT_FALSE(parse_line_settings(text, line)) << text;
    }
}

}  // namespace
