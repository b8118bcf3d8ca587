#include "spool_worker.h"

// The Windows build stores in no database (--store is refused before the loop starts), so no load
// is ever started here.

SpoolWorker::~SpoolWorker() = default;

bool SpoolWorker::start(const StorePlan&, const std::string&) {
    return false;
}

std::vector<EntryOutcome> SpoolWorker::take(std::optional<ResultCode>& ended) {
    ended.reset();
    return {};
}

void SpoolWorker::stop() {}
