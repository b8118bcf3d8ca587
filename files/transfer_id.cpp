#include "transfer_id.h"

#include <cstdint>
#include <cstdio>
#include <random>

std::string new_transfer_id(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(time.time_since_epoch()).count();
    const sys_days day = floor<days>(sys_time<microseconds>(microseconds(micros)));
    const year_month_day date(day);
    const auto of_day = micros - duration_cast<microseconds>(day.time_since_epoch()).count();
    const long long seconds = of_day / 1000000;
    std::random_device source;
    const std::uint64_t random =
        static_cast<std::uint64_t>(source()) << 32 | static_cast<std::uint32_t>(source());
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02u%02uT%02lld%02lld%02lld.%06lldZ-%016llx",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), seconds / 3600, seconds / 60 % 60,
                  seconds % 60, static_cast<long long>(of_day % 1000000),
                  static_cast<unsigned long long>(random));
    return text;
}
