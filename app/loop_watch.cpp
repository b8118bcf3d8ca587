#include "loop_watch.h"

#include <filesystem>

#include "commands.h"
#include "protocol/transfer_context.h"

namespace {

std::chrono::system_clock::time_point now() {
    return std::chrono::system_clock::now();
}

// The received file's name once the heading gave one.
std::string named_file(const TransferContext& turn) {
    const TransferPaths& paths = turn.transfer.paths;
    return paths.fname == NAME_PLACEHOLDER ? std::string() : paths.fname + paths.ext;
}

}  // namespace

LoopWatch::LoopWatch(Frontend& frontend, LoopWatcher* watcher)
    : counting_(*this, frontend), watcher_(watcher) {}

void LoopWatch::tell(LoopChange change) {
    if (watcher_ != nullptr) {
        watcher_->loop_changed(status_, change);
    }
}

void LoopWatch::started(const std::string& port) {
    status_.port = port;
    status_.started = now();
    status_.device_since = status_.started;
    tell(LoopChange::started);
}

void LoopWatch::device(DeviceState state, const std::string& detail) {
    if (state != status_.device) {
        status_.device_since = now();
    }
    status_.device = state;
    status_.device_detail = detail;
    tell(LoopChange::device);
}

void LoopWatch::receiving(const TransferContext& turn) {
    turn_ = &turn;
    status_.receiving = true;
    status_.receiving_file.clear();
    status_.records = 0;
    status_.total = 0;
    tell(LoopChange::progress);
}

void LoopWatch::counted() {
    if (turn_ == nullptr) {
        return;
    }
    status_.receiving_file = named_file(*turn_);
    status_.records = turn_->progress.count;
    status_.total = turn_->progress.total;
    tell(LoopChange::progress);
}

void LoopWatch::received(const TransferRecord& record) {
    turn_ = nullptr;
    status_.receiving = false;
    const auto ended = now();
    const std::string file =
        record.file ? std::filesystem::path(*record.file).filename().string() : std::string();
    status_.last = LastTransfer{file, record.result, ended};
    ++status_.transfers_by_result[record.result];
    status_.last_by_result[record.result] = ended;
    if (record.result == Er_NOERROR) {
        status_.records_received += static_cast<std::uint64_t>(record.records);
        status_.bytes_received += static_cast<std::uint64_t>(record.bytes);
    }
    tell(LoopChange::transfer);
}

void LoopWatch::stopping() {
    tell(LoopChange::stopping);
}

void LoopWatch::CountingFrontend::progress(std::string_view previous, std::string_view text) {
    inner_.progress(previous, text);
    watch_.counted();
}
