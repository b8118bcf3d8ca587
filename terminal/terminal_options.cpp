#include "terminal/terminal_options.h"

#include <CLI/CLI.hpp>

#include "app/command_line_usage.h"
#include "protocol/frames.h"
#include "terminal/listen_line.h"

namespace {

constexpr const char* PROGRAM = "ostrel-terminal";

std::string help_hint(std::string_view role) {
    return "see ostrel-terminal " + (role.empty() ? "" : std::string(role) + " ") + "--help";
}

// "N:K": refuse record N K times.
bool parse_refusal(const std::string& text, std::map<std::int32_t, int>& refusals) {
    std::size_t used = 0;
    try {
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos) {
            return false;
        }
        const int number = std::stoi(text.substr(0, colon), &used);
        if (used != colon) {
            return false;
        }
        const std::string times_text = text.substr(colon + 1);
        const int times = std::stoi(times_text, &used);
        if (used != times_text.size() || number < 1 || number > MAX_NUMBER || times < 1) {
            return false;
        }
        refusals[number] += times;
        return true;
    } catch (const std::logic_error&) {
        return false;
    }
}

void add_line_options(CLI::App& app, TerminalOptions& options) {
    auto* device = app.add_option("--device", options.device,
                                  "Serial device (or pseudo-terminal slave) to use");
    auto* pty = app.add_flag("--pty", options.pty,
                             "Create a pseudo-terminal and print its slave's path first");
    auto* listen = app.add_option("--listen", options.listen,
                                  "Serve a network port on this machine, 127.0.0.1:PORT (0: a "
                                  "free one), and print its socket:// URL first; each connection "
                                  "is one transfer")
                       ->type_name("ADDRESS:PORT");
    device->excludes(pty);
    listen->excludes(device);
    listen->excludes(pty);
    app.add_option("--baud", options.baud, "Baud rate of the device")->capture_default_str();
    app.add_flag("--bcc,!--no-bcc", options.format.bcc, "A block check character ends every text");
    app.add_flag("--serial,!--no-serial", options.format.serial, "Data texts carry serial numbers");
    app.add_option("--count", options.count, "Transfers before exiting (0: until killed)")
        ->check(number_in(0, MAX_NUMBER))
        ->capture_default_str();
    app.add_flag("--quiet", options.quiet, "Print nothing but the pseudo-terminal's path");
    app.add_option("--timeout-ms", options.timeout_ms,
                   "Wait for an answer; ten of them without a byte end a receive")
        ->check(number_in(1, MAX_NUMBER))
        ->capture_default_str();
    app.add_option("--delay", options.delay_ms, "Hold every answer back this many ms")
        ->check(number_in(0, MAX_NUMBER));
    app.add_option("--flip-rate", options.flip_rate,
                   "Chance that a byte on the line has one bit flipped, both directions")
        ->check(number_in(0, 1));
    app.add_option("--seed", options.seed, "Seed of the bit flips")->capture_default_str();
}

void add_receive_options(CLI::App& receive, TerminalOptions& options,
                         std::vector<std::string>& refusals) {
    ReceiveFaults& faults = options.receive_faults;
    receive.add_option("--dir", options.dir, "Folder that receives the files")
        ->type_name("DIR")
        ->required()
        ->check(existing_folder());
    receive
        .add_option("--offer", options.offer,
                    "Send this file instead when the PC does not call (ENQ) within "
                    "--offer-after ms of the line's opening: a PC that waits to receive gets it")
        ->type_name("FILE")
        ->check(existing_file());
    receive.add_option("--offer-after", options.offer_after_ms, "How long the PC may take to call")
        ->type_name("MS")
        ->check(number_in(1, 60000))
        ->capture_default_str();
    receive.add_option("--nak-heading", faults.nak_heading, "Refuse the heading K times")
        ->check(number_in(0, MAX_NUMBER));
    receive.add_option("--nak-text", refusals, "N:K refuses text N K times (repeatable)");
    receive.add_option("--eot-text", faults.eot_text, "Answer text N with EOT")
        ->check(number_in(1, MAX_NUMBER));
    receive.add_flag("--silent", faults.silent, "Never answer anything");
    receive.add_option("--ignore-enq", faults.ignore_enq, "Leave the first N ENQs unanswered")
        ->check(number_in(0, MAX_NUMBER));
    receive
        .add_option("--stop-after", faults.stop_after,
                    "Answer nothing once N texts are stored (after the heading)")
        ->check(number_in(0, MAX_NUMBER));
}

void add_send_options(CLI::App& send, TerminalOptions& options) {
    SendFaults& faults = options.send_faults;
    send.add_option("FILE", options.files,
                    "Files to send, one per transfer in turn (--count: as many as there are)")
        ->required()
        ->check(existing_file());
    send.add_option("--fields", options.fields, "Field lengths of a data file, as 10,5,20");
    send.add_flag("--binary", options.binary,
                  "Records are the record length of bytes as stored, each followed by CR LF");
    send.add_option("--bad-bcc", faults.bad_bcc, "Spoil the BCC of text N once (0: the heading)")
        ->check(number_in(0, MAX_NUMBER));
    send.add_option("--twice", faults.twice, "Send text N again after its ACK")
        ->check(number_in(0, MAX_NUMBER));
    send.add_option("--wrong-serial", faults.wrong_serial,
                    "Text N carries a wrong serial number once")
        ->check(number_in(1, MAX_NUMBER));
    send.add_flag("--enq-in-heading", faults.enq_in_heading,
                  "Break off the first heading with an ENQ");
    send.add_option("--announce-count", faults.announce_count,
                    "Announce this record count in the heading")
        ->check(number_in(0, MAX_NUMBER));
    send.add_option("--announce-name", faults.announce_name, "Announce this name in the heading");
    send.add_option("--silent-after", faults.silent_after,
                    "Send nothing more once N texts are answered (after the heading)")
        ->check(number_in(0, MAX_NUMBER));
    send.add_option("--damaged-run", faults.damaged_run,
                    "Spoil the BCC of N transmissions in a row from text 1 on")
        ->check(number_in(0, MAX_NUMBER));
}

// What CLI11 cannot say: one line is needed, and some faults need the format they spoil.
std::optional<Cause> conflict(const TerminalOptions& options) {
    if (options.device.empty() && !options.pty && options.listen.empty()) {
        return Cause{"", "no line to use", "give --device PATH, --pty or --listen 127.0.0.1:PORT"};
    }
    if (!options.listen.empty()) {
        Cause refused;
        if (!read_listen_address(options.listen, refused)) {
            return refused;
        }
    }
    const SendFaults& faults = options.send_faults;
    if (!options.format.bcc && (faults.bad_bcc >= 0 || faults.damaged_run > 0)) {
        return Cause{faults.bad_bcc >= 0 ? "--bad-bcc" : "--damaged-run",
                     "spoils a BCC that --no-bcc leaves out", "give --bcc"};
    }
    if (!options.format.serial && faults.wrong_serial >= 0) {
        return Cause{"--wrong-serial", "spoils a serial number that --no-serial leaves out",
                     "give --serial"};
    }
    if (faults.announce_name.size() > static_cast<std::size_t>(NAME_FIELD_LEN)) {
        return Cause{"--announce-name " + faults.announce_name, "too long",
                     "give a name of at most 12 characters"};
    }
    return std::nullopt;
}

}  // namespace

int parse_command_line(int argc, const char* const* argv, TerminalOptions& options) {
    CLI::App app("A simulated handheld terminal on a serial line", "ostrel-terminal");
    app.fallthrough();
    // An option given twice counts with its later value, on either side of the role.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.require_subcommand(1);
    add_line_options(app, options);
    std::vector<std::string> refusals;
    CLI::App* receive = app.add_subcommand("receive", "Take a file from the PC");
    add_receive_options(*receive, options, refusals);
    CLI::App* send = app.add_subcommand("send", "Send a file to the PC");
    add_send_options(*send, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        return usage_error(PROGRAM, parse_error_cause(app, error, help_hint));
    }
    options.receive = receive->parsed();
    if (!options.receive && app.count("--count") == 0) {
        options.count = static_cast<int>(options.files.size());
    }
    for (const std::string& refusal : refusals) {
        if (!parse_refusal(refusal, options.receive_faults.nak_text)) {
            return usage_error(PROGRAM, {"--nak-text " + refusal, "not a refusal",
                                         "give N:K to refuse text N K times"});
        }
    }
    if (const std::optional<Cause> problem = conflict(options)) {
        return usage_error(PROGRAM, *problem);
    }
    return -1;
}
