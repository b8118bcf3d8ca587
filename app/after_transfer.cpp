#include "after_transfer.h"

#include "base/system_text.h"
#include "program_run.h"
#include "transfer_log.h"

namespace {

constexpr std::int64_t MILLIS_PER_SECOND = 1000;

std::string how_it_ended(const ProgramExit& exit) {
    switch (exit.killed) {
        case ProgramKill::grace_over:
            return " (killed: still running " +
                   std::to_string(PROGRAM_STOP_GRACE_MS / MILLIS_PER_SECOND) +
                   " s after it was asked to stop)";
        case ProgramKill::second_stop:
            return " (killed at a second stop)";
        case ProgramKill::none:
            break;
    }
    return exit.signal != 0 ? " (ended by signal " + std::to_string(exit.signal) + ")" : "";
}

void run_after_receive(const std::string& program, TransferRecord& record, Frontend& frontend,
                       StopRequest& stop) {
    const std::string& file = *record.file;
    EnvironmentVariables variables = {{"OSTREL_FILE", file},
                                      {"OSTREL_FLD", record.description},
                                      {"OSTREL_PORT", record.port},
                                      {"OSTREL_RECORDS", std::to_string(record.records)}};
    if (record.stored) {
        variables.emplace_back("OSTREL_STORED", *record.stored);
    }
    const ProgramExit exit = run_program(program, file, variables, frontend, stop);
    std::string told;
    if (!exit.started) {
        record.program_status = PROGRAM_NOT_STARTED;
        told = "could not be started: " + system_text(exit.error_number);
    } else {
        record.program_status = exit.status;
        told = "exit status " + std::to_string(exit.status) + how_it_ended(exit);
    }
    frontend.cause_line(cause_text({program + " " + file, told, {}}));
}

}  // namespace

void follow_transfer(const AfterTransfer& after, TransferRecord& record, Frontend& frontend,
                     StopRequest& stop) {
    if (!after.program.empty() && record.command == "receive" && record.result == Er_NOERROR &&
        record.file) {
        run_after_receive(after.program, record, frontend, stop);
    }
    if (!after.log_path.empty()) {
        append_transfer_log(after.log_path, record, frontend);
    }
}
