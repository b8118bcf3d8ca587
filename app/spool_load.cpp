#include "spool_load.h"

#include <filesystem>

#include "database/database_result.h"
#include "files/store_spool.h"
#include "table_commands.h"

namespace {

std::string first_cause(const std::vector<Cause>& causes) {
    for (const Cause& cause : causes) {
        if (!cause.warning) {
            return cause_text(cause);
        }
    }
    return {};
}

// One entry, stored as its receive left it: its data file in its mode, its fields by its ".FLD".
EntryOutcome load_entry(const StorePlan& plan, const SpoolEntry& entry) {
    EntryOutcome outcome;
    outcome.id = entry.id;
    outcome.file = entry.stored_file;
    TransferOptions options;
    options.files.binary = entry.binary;
    DataTable table;
    Outcome loaded = load_data_file(options, entry.data_file, std::nullopt, table);
    TransferFacts facts;
    if (loaded.result == Er_NOERROR &&
        !transfer_facts(entry.data_file, entry.id, entry.time, entry.records, facts)) {
        loaded = {Er_PATH, {{entry.data_file, "cannot be read", {}, false}}};
    }
    if (loaded.result != Er_NOERROR) {
        outcome.result = loaded.result;
        outcome.cause = first_cause(loaded.causes);
        return outcome;
    }
    facts.port = entry.port;
    facts.file = entry.stored_file;
    Causes causes;
    bool already = false;
    const std::string base_name = std::filesystem::path(entry.data_file).stem().string();
    outcome.result = store_in_database(plan, base_name, facts, table, causes, already);
    outcome.cause = first_cause(causes.take(outcome.result != Er_NOERROR));
    outcome.waits = worth_another_try(outcome.result);
    return outcome;
}

}  // namespace

ResultCode load_spool(const StorePlan& plan, const std::string& spool,
                      const std::function<void(const EntryOutcome&)>& told) {
    for (const SpoolEntry& entry : spool_entries(spool)) {
        if (entry.refused) {
            continue;
        }
        const EntryOutcome outcome = load_entry(plan, entry);
        if (outcome.result == Er_NOERROR) {
            remove_entry(entry);
        } else if (!outcome.waits) {
            refuse_entry(entry, outcome.cause);
        }
        told(outcome);
        if (outcome.waits) {
            return outcome.result;
        }
    }
    return Er_NOERROR;
}
