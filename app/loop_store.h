#pragma once

#include <string>
#include <vector>

#include "base/cause.h"
#include "base/frontend.h"
#include "base/stop_request.h"
#include "database_store.h"
#include "serial/clock.h"
#include "spool_worker.h"
#include "transfer_options.h"
#include "transfer_record.h"

// The receive loop's side of storing its data files in a database (--store). Each good receive
// leaves its pair in the spool; its follow-up (the program run after it, its log line) waits until
// its store was tried, which a load in a process of its own does (spool_worker.h) while the loop
// waits for the next terminal. While the database cannot take what waits, loads are tried again
// after a pause that grows to a few minutes, and at once when a new file comes.
class LoopStore {
  public:
    // Takes in what a loop killed in a pair's commit left in the spool: before the port opens,
    // while no receive stages an entry.
    LoopStore(const StorePlan& plan, std::string spool, Clock& clock);

    const std::string& spool() const { return spool_; }

    // A good receive whose pair went into the spool: its follow-up waits for its store.
    void add(TransferRecord record);
    // Looks at the load that runs, without waiting, and starts one when something waits (the
    // first one also what an earlier loop left). Returns the records whose store was tried,
    // their `stored` set and what came of it among their causes, to be followed; what an entry
    // that no record waits for came to (stored after waiting, refused) goes to `notes`.
    std::vector<TransferRecord> step(std::vector<Cause>& notes);
    // How long the loop's wait may sleep before step() is to look again; -1: no bound.
    Millis look_again_in();
    // At the loop's end. Unless a stop ends it, the records that wait get their store tried, the
    // front end served meanwhile (a stop then ends the wait); they come back as step() gives
    // them. Then a load that still runs is stopped, and the records left come back as waiting,
    // in `left`.
    std::vector<TransferRecord> finish(Frontend& frontend, StopRequest& stop,
                                       std::vector<Cause>& notes,
                                       std::vector<TransferRecord>& left);

  private:
    void take_outcomes(std::vector<TransferRecord>& tried, std::vector<Cause>& notes);
    // false when no load could be started: it is tried again after the pause.
    bool start_load();
    void pause_before_next_try();

    StorePlan plan_;
    std::string spool_;
    Clock& clock_;
    SpoolWorker worker_;
    std::vector<TransferRecord> waiting_;  // for their store to be tried
    std::vector<std::string> in_load_;     // the ids that waited when the load started
    std::string load_cause_;               // why the load that runs stopped, once it has
    std::string last_waiting_;             // the cause last told of a database that stays down
    bool entries_wait_ = true;             // the spool may hold entries that a load is to try again
    Millis try_again_at_ = 0;
    Millis pause_ = 0;
};

// The loop's follow-ups: the receives whose store was tried (step), each followed as a receive is,
// after a line of what came of its store; and at the loop's end (finish), those left, logged with
// their program not run, since the store it runs after was not tried.
void follow_stored(const TransferOptions& options, LoopStore& store, StopRequest& stop);
void follow_left(const TransferOptions& options, LoopStore& store, StopRequest& stop);
