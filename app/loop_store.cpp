#include "loop_store.h"

#include <algorithm>

#include "after_transfer.h"
#include "database/database_result.h"
#include "files/store_spool.h"

namespace {

// What waits is tried again after a pause that grows from a second to five minutes.
constexpr Millis FIRST_PAUSE_MS = 1000;
constexpr Millis LONGEST_PAUSE_MS = 300'000;
// While a load runs, the loop's waits look at it this often: its ends come on a pipe that the
// wait for the terminal's bytes does not watch.
constexpr Millis LOOK_AT_LOAD_MS = 50;

constexpr const char* STAYS = "the transfer stays in the spool, marked refused";
constexpr const char* WAITS = "the transfer waits in the spool until the database takes it";

// What came of an entry's store, as its record says it.
const char* state_of(const EntryOutcome& outcome) {
    return outcome.result == Er_NOERROR ? "stored" : outcome.waits ? "waiting" : "refused";
}

// The receives whose store was tried, each followed with what came of it, and what entries from
// before came to.
void follow_tried(const TransferOptions& options, std::vector<TransferRecord> tried,
                  const std::vector<Cause>& notes, const AfterTransfer& after, StopRequest& stop) {
    for (TransferRecord& record : tried) {
        if (!record.causes.empty() && record.causes.back().warning) {
            options.frontend->cause_line(cause_text(record.causes.back()));
        }
        follow_transfer(after, record, *options.frontend, stop);
    }
    for (const Cause& note : notes) {
        options.frontend->cause_line(cause_text(note));
    }
}

}  // namespace

LoopStore::LoopStore(const StorePlan& plan, std::string spool, Clock& clock)
    : plan_(plan), spool_(std::move(spool)), clock_(clock) {
    recover_staged_entries(spool_);
}

void LoopStore::add(TransferRecord record) {
    waiting_.push_back(std::move(record));
}

void LoopStore::take_outcomes(std::vector<TransferRecord>& tried, std::vector<Cause>& notes) {
    std::optional<ResultCode> ended;
    for (const EntryOutcome& outcome : worker_.take(ended)) {
        if (outcome.waits) {
            load_cause_ = outcome.cause;
        }
        const Cause told = outcome.result == Er_NOERROR
                               ? Cause{}
                               : Cause{{}, outcome.cause, outcome.waits ? WAITS : STAYS, true};
        const auto record =
            std::find_if(waiting_.begin(), waiting_.end(),
                         [&](const TransferRecord& r) { return r.transfer_id == outcome.id; });
        if (record == waiting_.end()) {
            // An entry from before: whoever watches the loop hears when it got through or not,
            // and of a database that stays down once, not at every try.
            const bool told_before = outcome.waits && outcome.cause == last_waiting_;
            last_waiting_ = outcome.waits ? outcome.cause : "";
            if (!told_before) {
                notes.push_back(outcome.result == Er_NOERROR
                                    ? Cause{outcome.file,
                                            "stored in " + plan_.url.text + " after waiting (" +
                                                outcome.id + ")",
                                            {},
                                            true}
                                    : told);
            }
            continue;
        }
        last_waiting_ = outcome.waits ? outcome.cause : "";
        record->stored = state_of(outcome);
        if (outcome.result != Er_NOERROR) {
            record->causes.push_back(told);
        }
        tried.push_back(std::move(*record));
        waiting_.erase(record);
    }
    if (!ended) {
        return;
    }
    if (*ended == Er_NOERROR || !worth_another_try(*ended)) {
        entries_wait_ = false;
        pause_ = 0;
        return;
    }
    pause_before_next_try();
    // The load stopped before it came to these: the database cannot take them either, for now.
    for (auto record = waiting_.begin(); record != waiting_.end();) {
        if (std::find(in_load_.begin(), in_load_.end(), record->transfer_id) == in_load_.end()) {
            ++record;
            continue;
        }
        record->stored = "waiting";
        record->causes.push_back({{}, load_cause_, WAITS, true});
        tried.push_back(std::move(*record));
        record = waiting_.erase(record);
    }
}

void LoopStore::pause_before_next_try() {
    entries_wait_ = true;
    pause_ = std::min(std::max(pause_ * 2, FIRST_PAUSE_MS), LONGEST_PAUSE_MS);
    try_again_at_ = clock_.now() + pause_;
}

bool LoopStore::start_load() {
    in_load_.clear();
    for (const TransferRecord& record : waiting_) {
        in_load_.push_back(record.transfer_id);
    }
    load_cause_ = "the store was not tried";
    if (!worker_.start(plan_, spool_)) {
        // Tried again after the pause, as a database that cannot be reached is.
        pause_before_next_try();
        return false;
    }
    return true;
}

std::vector<TransferRecord> LoopStore::step(std::vector<Cause>& notes) {
    std::vector<TransferRecord> tried;
    if (worker_.running()) {
        take_outcomes(tried, notes);
    }
    const bool due = entries_wait_ && clock_.now() >= try_again_at_;
    if (!worker_.running() && (!waiting_.empty() || due)) {
        start_load();
    }
    return tried;
}

Millis LoopStore::look_again_in() {
    if (worker_.running()) {
        return LOOK_AT_LOAD_MS;
    }
    if (entries_wait_ || !waiting_.empty()) {
        return std::max<Millis>(try_again_at_ - clock_.now(), 0);
    }
    return -1;
}

std::vector<TransferRecord> LoopStore::finish(Frontend& frontend, StopRequest& stop,
                                              std::vector<Cause>& notes,
                                              std::vector<TransferRecord>& left) {
    std::vector<TransferRecord> tried;
    while (!stop.ends_command()) {
        if (!worker_.running() && (waiting_.empty() || !start_load())) {
            break;
        }
        if (const StopReason asked = frontend.pump(LONGEST_PAUSE_MS, worker_.wait_fd());
            asked != StopReason::none) {
            stop.ask(asked);
        }
        take_outcomes(tried, notes);
    }
    worker_.stop();
    left = std::move(waiting_);
    waiting_.clear();
    for (TransferRecord& record : left) {
        record.stored = "waiting";
        record.causes.push_back({{}, "the loop ended before the store was tried", WAITS, true});
    }
    return tried;
}

void follow_stored(const TransferOptions& options, LoopStore& store, StopRequest& stop) {
    std::vector<Cause> notes;
    std::vector<TransferRecord> tried = store.step(notes);
    follow_tried(options, std::move(tried), notes, options.after, stop);
}

// At the loop's end, the receives whose store waits: tried unless a stop ends the loop, else
// logged with their program not run, since the store it runs after was not tried.
void follow_left(const TransferOptions& options, LoopStore& store, StopRequest& stop) {
    std::vector<Cause> notes;
    std::vector<TransferRecord> left;
    std::vector<TransferRecord> tried = store.finish(*options.frontend, stop, notes, left);
    follow_tried(options, std::move(tried), notes, options.after, stop);
    AfterTransfer log_only = options.after;
    log_only.program.clear();
    follow_tried(options, std::move(left), {}, log_only, stop);
}
