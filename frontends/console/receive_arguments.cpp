#include "receive_arguments.h"

#include <charconv>
#include <filesystem>

#include "app/commands.h"

namespace fs = std::filesystem;

namespace {

void add_word(std::vector<std::string>& words, const char* name, const std::string& value) {
    words.push_back(std::string(name) + "=" + value);
}

void add_switch_word(std::vector<std::string>& words, const std::optional<bool>& value,
                     const char* on, const char* off) {
    if (value) {
        words.emplace_back(*value ? on : off);
    }
}

// The shortest text that reads back as the same number.
std::string number_text(double value) {
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return {text, written.ptr};
}

void add_line_words(std::vector<std::string>& words, const LineOverrides& line) {
    if (line.port) {
        add_word(words, "--port", *line.port);
    }
    if (line.baud) {
        add_word(words, "--baud", std::to_string(*line.baud));
    }
    if (line.parity) {
        add_word(words, "--parity", *line.parity);
    }
    if (line.data_bits) {
        add_word(words, "--data-bits", std::to_string(*line.data_bits));
    }
    if (line.stop_bits) {
        add_word(words, "--stop-bits", std::to_string(*line.stop_bits));
    }
    add_switch_word(words, line.bcc, "--bcc", "--no-bcc");
    add_switch_word(words, line.serial_numbers, "--serial", "--no-serial");
    add_switch_word(words, line.binary, "--binary", "--text");
    if (line.settings_file) {
        add_word(words, "--settings", *line.settings_file);
    }
    if (line.trace) {
        words.emplace_back("--trace");
    }
}

void add_extra_words(std::vector<std::string>& words, const TransferExtras& extras,
                     const ReceiveExtras& receive) {
    if (extras.log) {
        add_word(words, "--log", *extras.log);
    }
    if (extras.max_time) {
        add_word(words, "--max-time", number_text(*extras.max_time));
    }
    if (receive.backup) {
        // A bare --backup comes as "true".
        words.push_back(*receive.backup == "true" ? "--backup" : "--backup=" + *receive.backup);
    }
    if (receive.suffix) {
        add_word(words, "--suffix", *receive.suffix);
    }
    if (receive.run) {
        add_word(words, "--run", *receive.run);
    }
    if (receive.store) {
        add_word(words, "--store", *receive.store);
    }
    if (!receive.encoding.empty()) {
        add_word(words, "--encoding", receive.encoding);
    }
    if (receive.metrics) {
        add_word(words, "--metrics", *receive.metrics);
    }
}

}  // namespace

void add_receive_options(CLI::App& command, ReceiveOptions& options, const std::string& path_help,
                         bool with_loop) {
    command.add_option("PATH", options.path, path_help);
    CLI::Option* loop = nullptr;
    if (with_loop) {
        loop = command.add_flag("--loop", options.loop,
                                "Receive file after file, waiting for each terminal without a "
                                "time limit, until Ctrl-C, SIGTERM or SIGHUP");
    }
    add_receive_extras(command, options.receive_extras);
    // The store runs beside the loop's waits, and the figures are the loop's: a receive alone
    // has neither.
    if (loop != nullptr) {
        command.get_option("--store")->needs(loop);
        command.get_option("--metrics")->needs(loop);
    }
    add_transfer_extras(command, options.extras);
    add_line_options(command, options.line);
}

std::vector<std::string> receive_option_words(const ReceiveOptions& options) {
    std::vector<std::string> words;
    if (options.loop) {
        words.emplace_back("--loop");
    }
    add_line_words(words, options.line);
    add_extra_words(words, options.extras, options.receive_extras);
    words.push_back(options.path);
    return words;
}

std::string receive_target(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error) ? folder_target(path) : path;
}

std::string folder_target(const std::string& folder) {
    std::string target = folder;
    if (target.back() != '/' && target.back() != static_cast<char>(fs::path::preferred_separator)) {
        target += '/';
    }
    return target + NAME_PLACEHOLDER;
}

bool apply_receive_options(const ReceiveOptions& receive, TransferOptions& options) {
    if (!apply_transfer_extras(receive.extras, options) ||
        !apply_receive_extras(receive.receive_extras, options)) {
        return false;
    }
    take_line_settings(receive.line, options);
    return true;
}
