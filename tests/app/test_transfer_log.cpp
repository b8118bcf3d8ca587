#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/transfer_log.h"

namespace {

// The local time of the tests' own zone, the system's restored afterwards.
class TimeZone : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) {
            // Copied into a string, because the pointer from getenv need not stay valid once the
            // variable is changed.
            saved_ = zone;
        }
    }
    void TearDown() override { use(saved_.empty() ? nullptr : saved_.c_str()); }

    // Sets the zone, or removes the variable for a null pointer; on Windows an empty value does
    // the removing. The tzset call makes the C library take up the change.
    static void use(const char* zone) {
#ifdef _WIN32
        _putenv_s("TZ", zone == nullptr ? "" : zone);
        _tzset();
#else
        if (zone == nullptr) {
            unsetenv("TZ");
        } else {
            setenv("TZ", zone, 1);
        }
        tzset();
#endif
    }

    // 2026-03-01 12:05:09.250 UTC.
    static std::chrono::system_clock::time_point instant() {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(1772366709250));
    }

  private:
    std::string saved_;
};

TEST_F(TimeZone, LocalTimeWithItsOffset) {
    struct ZoneCase {
        const char* zone;
        const char* time;
    };
    // In a TZ value the sign is that of POSIX, positive to the west: XST-5:30 lies east and gives
    // +05:30, YST9 gives -09:00 and so 03:05 for 12:05 UTC.
    const ZoneCase cases[] = {
        {"UTC0", "2026-03-01T12:05:09.250+00:00"},
        {"XST-5:30", "2026-03-01T17:35:09.250+05:30"},
        {"YST9", "2026-03-01T03:05:09.250-09:00"},
    };
    for (const ZoneCase& c : cases) {
        use(c.zone);
        EXPECT_EQ(iso_local_time(instant()), c.time) << c.zone;
    }
}

TEST_F(TimeZone, OneObjectOnOneLineWithEveryKey) {
    use("UTC0");
    TransferRecord record;
    record.command = "receive";
    record.began = instant();
    record.port = "rfc2217://store12:2001";
    record.file = "/srv/in/\"Q\".DAT";
    record.records = 3;
    record.bytes = 111;
    record.result = Er_PATH;
    record.causes = {{"/srv/in", "no space left on device", "", false}};
    record.seconds = 1.23456;
    EXPECT_EQ(transfer_log_line(record),
              "{\"time\":\"2026-03-01T12:05:09.250+00:00\",\"command\":\"receive\","
              "\"port\":\"rfc2217://store12:2001\",\"file\":\"/srv/in/\\\"Q\\\".DAT\","
              "\"records\":3,\"bytes\":111,\"result\":71,\"message\":\"71 : Path not found.\","
              "\"seconds\":1.235,\"causes\":[\"/srv/in: no space left on device\"]}\n");

    record.file.reset();
    record.causes.clear();
    record.program_status = 3;
    const std::string line = transfer_log_line(record);
    EXPECT_NE(line.find("\"file\":null,"), std::string::npos) << line;
    EXPECT_NE(line.find("\"causes\":[],\"run_status\":3}\n"), std::string::npos) << line;
}

}  // namespace
