#pragma once

#include <optional>
#include <string>
#include <vector>

#include "database_store.h"
#include "spool_load.h"

// A load of the spool (spool_load.h) in a process of its own, so that the receive loop, which
// waits for the terminals meanwhile, never waits for the database: a commit that takes seconds
// and a server that does not answer cost the loop nothing. The process tells each entry's end on
// a pipe as it comes, and ends with the load.
class SpoolWorker {
  public:
    SpoolWorker() = default;
    ~SpoolWorker();  // stops a load that still runs
    SpoolWorker(const SpoolWorker&) = delete;
    SpoolWorker& operator=(const SpoolWorker&) = delete;

    // Starts a load: false when no process can be started (the load is then tried later).
    bool start(const StorePlan& plan, const std::string& spool);
    bool running() const { return pid_ > 0; }
    // A descriptor that becomes readable when the load tells something or ends; -1 when none
    // runs.
    int wait_fd() const { return from_; }
    // The ends told since the last look, taken without waiting; once the load has ended, `ended`
    // gets its result (one that died without telling it: Er_GENERAL).
    std::vector<EntryOutcome> take(std::optional<ResultCode>& ended);
    // Ends a load that runs, whose open transaction is then given up, and waits for its end.
    void stop();

  private:
    int pid_ = -1;
    int from_ = -1;  // the pipe's end that its lines come from
    std::string unread_;
    std::optional<ResultCode> told_end_;
};
