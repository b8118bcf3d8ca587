#include "unattended_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/command_line_usage.h"
#include "app/program_run.h"
#include "app/transfer_log.h"
#include "base/cause.h"
#include "base/system_text.h"
#include "base/usage.h"
#include "database/database_url.h"
#include "files/backup_names.h"
#include "files/code_page.h"
#include "files/os_files.h"
#include "files/transfer_checks.h"

namespace {

constexpr double MILLIS_PER_SECOND = 1000.0;
// In milliseconds this is 1e12, more than 32 bits hold, so Millis has to stay wider than that.
constexpr double MOST_SECONDS = 1e9;  // some thirty years, well within the clock's range
// Only the text of the refusal: chosen_backup_control decides what is accepted, so the two must
// change together.
constexpr const char* CONTROL_WORDS = "none, off, simple, never, existing, nil, numbered or t";

bool refuse(const Cause& why) {
    usage_error("ostrel", why);
    return false;
}

// What stands under a log's name when it is no regular file: a pipe would hold the transfer in
// its open until a reader came, and then at every line. Empty for a regular file or none.
std::string no_log_file(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_type type = fs::status(path, error).type();
    if (type == fs::file_type::regular || type == fs::file_type::not_found ||
        type == fs::file_type::none) {
        return {};
    }
    return what_stands_there(type);
}

// A log that --log takes, made now if missing, so that one that cannot be written is told before
// any transfer.
bool take_log(const std::string& log, TransferOptions& options) {
    if (log != STANDARD_ERROR_LOG) {
        if (const std::string kind = no_log_file(log); !kind.empty()) {
            return refuse({log, kind + ", not a regular file",
                           "give --log a regular file, a new one, or - for standard error"});
        }
        if (!os_append(log, "")) {
            return refuse({log, system_text(errno), "give --log a file that you may write"});
        }
    }
    options.after.log_path = log;
    return true;
}

}  // namespace

void add_transfer_extras(CLI::App& command, TransferExtras& extras) {
    command
        .add_option("--log", extras.log,
                    "Append a JSON line for each transfer to this file (several programs may share "
                    "it), or to standard error for -")
        ->type_name("FILE");
    command
        .add_option("--max-time", extras.max_time,
                    "End a transfer that takes longer than this, as Abort does")
        ->type_name("SECONDS")
        ->check(value_check([](const std::string& text) -> std::optional<Refusal> {
            char* end = nullptr;
            const double seconds = std::strtod(text.c_str(), &end);
            if (end != text.c_str() && *end == '\0' && seconds > 0 && seconds <= MOST_SECONDS) {
                return std::nullopt;
            }
            return Refusal{"not a number of seconds above 0", "such as 30 or 2.5"};
        }));
}

void add_receive_extras(CLI::App& command, ReceiveExtras& extras) {
    // A flag, so that --backup never takes the PATH after it for its word: --backup=CONTROL.
    command
        .add_flag("--backup", extras.backup,
                  "Keep an older file and its .FLD under a backup name before replacing them; "
                  "CONTROL: none, numbered, existing or simple (default: $VERSION_CONTROL, else "
                  "existing)")
        ->option_text("[=CONTROL]");
    // --suffix= names the empty suffix, which stands for ~ as it does for the GNU tools.
    command
        .add_option("--suffix", extras.suffix,
                    "The suffix of simple backups (default: $SIMPLE_BACKUP_SUFFIX, else ~); "
                    "implies --backup")
        ->type_name("SUFFIX")
        ->expected(0, 1);
    command
        .add_option("--run", extras.run,
                    "After each file received, run this program with the stored file's path (no "
                    "shell)")
        ->type_name("PROGRAM");
    CLI::Option* store =
        command
            .add_option("--store", extras.store,
                        "(with --loop) Store the records of each data file received in this "
                        "database: sqlite:PATH or postgresql://...")
            ->type_name("URL");
    command
        .add_option("--encoding", extras.encoding,
                    "(with --store) The terminals' code page, such as CP437: values are stored "
                    "as UTF-8 (default: they are UTF-8 already)")
        ->type_name("CODEPAGE")
        ->needs(store);
    command
        .add_option("--metrics", extras.metrics,
                    "(with --loop) Keep the loop's figures in this file, in the Prometheus text "
                    "format (for the node exporter's textfile collector)")
        ->type_name("FILE");
}

bool apply_transfer_extras(const TransferExtras& extras, TransferOptions& options) {
    if (extras.log && !take_log(*extras.log, options)) {
        return false;
    }
    options.line.time_limit =
        extras.max_time ? static_cast<Millis>(std::ceil(*extras.max_time * MILLIS_PER_SECOND)) : -1;
    return true;
}

bool apply_receive_extras(const ReceiveExtras& extras, TransferOptions& options) {
    if (extras.backup || extras.suffix) {
        const char* version_control = std::getenv("VERSION_CONTROL");
        // A bare --backup comes as "true", which names no kind of backup.
        const std::optional<std::string> word =
            extras.backup == "true" ? std::optional<std::string>() : extras.backup;
        const std::optional<BackupControl> control = chosen_backup_control(word, version_control);
        if (!control) {
            const bool given = word && !word->empty();
            return refuse(
                {given ? "--backup=" + *word : "VERSION_CONTROL=" + std::string(version_control),
                 "no such kind of backup", std::string("give one of ") + CONTROL_WORDS});
        }
        options.files.backups = {
            *control, chosen_backup_suffix(extras.suffix, std::getenv("SIMPLE_BACKUP_SUFFIX"))};
    }
    if (extras.run) {
        if (const std::string fault = program_fault(*extras.run); !fault.empty()) {
            return refuse({*extras.run, fault,
                           "give the path of a program that you may run, or a name on the PATH"});
        }
        options.after.program = *extras.run;
    }
    if (extras.store) {
        std::string why;
        std::optional<DatabaseUrl> url = parse_database_url(*extras.store, why);
        if (!url) {
            return refuse({"--store", why, {}});
        }
        // A code page that the system lacks would have every file wait for ever.
        if (!extras.encoding.empty() && !CodePage(extras.encoding).valid()) {
            return refuse(
                {"--encoding", "no code page " + extras.encoding + " on this system", {}});
        }
        options.after.store = StorePlan{std::move(*url), std::nullopt, {}, true, extras.encoding};
    }
    return true;
}
