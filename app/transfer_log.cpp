#include "transfer_log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/system_text.h"
#include "files/json_lines.h"
#include "files/os_files.h"
#include "results.h"

namespace {

constexpr int SECONDS_PER_MINUTE = 60;
constexpr int SECONDS_PER_HOUR = 3600;

void append_key(std::string& line, const char* key) {
    // Only the first key follows the opening brace, so the last character decides whether a comma
    // is due. The line must already hold that brace: back() on an empty string is undefined.
    line += line.back() == '{' ? "\"" : ",\"";
    line += key;
    line += "\":";
}

void append_text(std::string& line, const char* key, const std::string& text) {
    append_key(line, key);
    append_json_string(line, text);
}

void append_number(std::string& line, const char* key, long long number) {
    append_key(line, key);
    line += std::to_string(number);
}

}  // namespace

std::string iso_local_time(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const std::time_t whole = system_clock::to_time_t(time);
    std::tm local{};
    if (!os_local_time(whole, local)) {
        local = {};
    }
    // The offset is what the local calendar time is ahead of the same instant in UTC.
    const sys_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    const long long local_seconds = day.time_since_epoch() / days(1) * 86400LL +
                                    local.tm_hour * SECONDS_PER_HOUR +
                                    local.tm_min * SECONDS_PER_MINUTE + local.tm_sec;
    // With 14:05:09 local and 13:05:09 UTC the difference is 3600 s, so offset_minutes is 60 and
    // the text ends in +01:00. A difference of -12600 s gives 210 minutes and -03:30; the sign is
    // printed apart, hence the absolute value.
    const long long offset = local_seconds - static_cast<long long>(whole);
    const long long offset_minutes = std::llabs(offset) / SECONDS_PER_MINUTE;
    const auto millis = duration_cast<milliseconds>(time.time_since_epoch()).count() % 1000;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02lld:%02lld",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, static_cast<int>(millis < 0 ? millis + 1000 : millis),
                  offset < 0 ? '-' : '+', offset_minutes / 60, offset_minutes % 60);
    return text;
}

std::string transfer_log_line(const TransferRecord& record) {
    std::string line = "{";
    append_text(line, "time", iso_local_time(record.began));
    append_text(line, "command", record.command);
    if (record.event) {
        append_text(line, "event", *record.event);
    }
    append_text(line, "port", record.port);
    append_key(line, "file");
    if (record.file) {
        append_json_string(line, *record.file);
    } else {
        line += "null";
    }
    append_number(line, "records", record.records);
    append_number(line, "bytes", record.bytes);
    append_number(line, "result", record.result);
    append_text(line, "message", result_line(record.result));
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", record.seconds);
    append_key(line, "seconds");
    line += seconds;
    append_key(line, "causes");
    line += '[';
    for (std::size_t i = 0; i < record.causes.size(); ++i) {
        if (i > 0) {
            line += ',';
        }
        append_json_string(line, cause_text(record.causes[i]));
    }
    line += ']';
    if (!record.transfer_id.empty()) {
        append_text(line, "transfer_id", record.transfer_id);
    }
    if (record.stored) {
        append_text(line, "stored", *record.stored);
    }
    if (record.program_status) {
        append_number(line, "run_status", *record.program_status);
    }
    line += "}\n";
    return line;
}

void append_transfer_log(const std::string& log_path, const TransferRecord& record,
                         Frontend& frontend) {
    const std::string line = transfer_log_line(record);
    if (log_path == STANDARD_ERROR_LOG) {
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        return;
    }
    if (!os_append(log_path, line)) {
        frontend.cause_line(
            cause_text({log_path, system_text(errno), "this transfer is missing from it"}));
    }
}
