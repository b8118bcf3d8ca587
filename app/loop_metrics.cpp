#include "loop_metrics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "base/cause.h"
#include "base/system_text.h"
#include "files/os_files.h"

namespace {

// A label value as the format writes it: backslash, quote and line feed escaped.
std::string label_value(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string seconds_of(std::chrono::system_clock::time_point time) {
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(millis / 1000),
                  static_cast<long long>(millis % 1000));
    return text;
}

class Family {
  public:
    Family(std::string& out, const char* name, const char* type, const char* help)
        : out_(out), name_(name) {
        out_ += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
    }
    void sample(const std::string& labels, const std::string& value) {
        out_ += name_ + "{" + labels + "} " + value + "\n";
    }

  private:
    std::string& out_;
    std::string name_;
};

// The whole text, or nothing: false with errno set. Readable by all, whatever the umask of the
// service: the collector runs as another user, and the figures hold nothing secret.
bool write_whole(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const int error = errno;
    if (std::fclose(file) != 0 || !written) {
        errno = written ? errno : error;
        return false;
    }
    std::error_code ignored;
    namespace fs = std::filesystem;
    fs::permissions(path,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::others_read,
                    ignored);
    return true;
}

}  // namespace

std::string metrics_text(const LoopStatus& status) {
    const std::string port = "port=\"" + label_value(status.port) + "\"";
    auto with_result = [&](int result) {
        return port + ",result=\"" + std::to_string(result) + "\"";
    };
    std::string out;
    Family transfers(out, "ostrel_receive_transfers_total", "counter",
                     "Transfers the receive loop ended, by result code (0: Communication Normal "
                     "End.).");
    for (const auto& [result, count] : status.transfers_by_result) {
        transfers.sample(with_result(result), std::to_string(count));
    }
    if (status.transfers_by_result.empty()) {
        transfers.sample(with_result(0), "0");
    }
    Family records(out, "ostrel_receive_records_total", "counter",
                   "Records of the files received whole.");
    records.sample(port, std::to_string(status.records_received));
    Family bytes(out, "ostrel_receive_bytes_total", "counter",
                 "Bytes of the files received whole, as stored.");
    bytes.sample(port, std::to_string(status.bytes_received));
    Family last(out, "ostrel_receive_last_transfer_timestamp_seconds", "gauge",
                "When the last transfer of each result ended, in seconds since the epoch.");
    for (const auto& [result, time] : status.last_by_result) {
        last.sample(with_result(result), seconds_of(time));
    }
    Family present(out, "ostrel_receive_device_present", "gauge",
                   "1 while the loop's device is open, 0 while it is waited for.");
    present.sample(port, status.device == DeviceState::present ? "1" : "0");
    Family started(out, "ostrel_receive_start_time_seconds", "gauge",
                   "When the receive loop began, in seconds since the epoch.");
    started.sample(port, seconds_of(status.started));
    return out;
}

void MetricsFile::loop_changed(const LoopStatus& status, LoopChange change) {
    if (change == LoopChange::progress) {
        return;
    }
    const std::string temporary = path_ + ".tmp";
    if (!write_whole(temporary, metrics_text(status)) || !os_rename(temporary, path_, nullptr)) {
        const int error = errno;
        if (!failure_told_) {
            failure_told_ = true;
            frontend_.cause_line(cause_text({path_, system_text(error),
                                             "the metrics are not written; give --metrics a file "
                                             "in a folder that you may write"}));
        }
        return;
    }
    failure_told_ = false;
}
