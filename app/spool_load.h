#pragma once

#include <functional>
#include <string>

#include "base/result_code.h"
#include "database_store.h"

// How one entry of the spool (files/store_spool.h) ended in a load.
struct EntryOutcome {
    std::string id;
    std::string file;  // where the receive stored it
    ResultCode result = Er_NOERROR;
    std::string cause;   // why it is not stored, as a cause line tells it
    bool waits = false;  // not stored, and tried again: the database could not take it for now
};

// Loads the entries of the spool oldest first, each in one transaction with its row of the
// transfers' table, keyed by its id, so that a load repeated after a crash stores nothing twice;
// an entry that is stored is removed. One that the database refuses (a table of another shape, a
// value that is no text), or that cannot be read, stays in the spool with why, and is not tried
// again. A failure that passes (database_result.h: unreachable, a login refused, no room) ends the
// load: that entry and the rest wait. Entries still being staged are left to their receive. Each
// entry's end goes to `told` as it comes; the result is 0, or what ended the load.
ResultCode load_spool(const StorePlan& plan, const std::string& spool,
                      const std::function<void(const EntryOutcome&)>& told);
