#include "service_words.h"

#include <algorithm>
#include <cctype>

#include "program_parse.h"

namespace {

constexpr const char* SERVICE_WORD = "service";
constexpr const char* RUN_WORD = "run";

// The last part of a path, either separator counting.
std::string file_name(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

void add_service_run_options(CLI::App& command, ServiceRun& run, const std::string& folder_help) {
    command.add_option("NAME", run.name, "The service's name")->required();
    add_receive_options(command, run.receive, folder_help, false);
    command.get_option("PATH")->required();
}

std::vector<std::string> service_command(const std::string& program, const ServiceRun& run) {
    std::vector<std::string> words = {program, SERVICE_WORD, RUN_WORD, run.name};
    const std::vector<std::string> options = receive_option_words(run.receive);
    words.insert(words.end(), options.begin(), options.end());
    return words;
}

std::optional<ServiceRun> read_service_command(const std::vector<std::string>& command) {
    if (command.size() < 3 || !is_ostrel_program(command[0]) || command[1] != SERVICE_WORD ||
        command[2] != RUN_WORD) {
        return std::nullopt;
    }
    // The program's own parser, its defaults included, with a `service run` that only keeps what
    // it is given.
    CLI::App app("", "ostrel");
    app.require_subcommand(1);
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    CLI::App* service = app.add_subcommand(SERVICE_WORD);
    service->require_subcommand(1);
    CLI::App* run_command = service->add_subcommand(RUN_WORD);
    ServiceRun run;
    add_service_run_options(*run_command, run, "");
    bool read = false;
    run_command->callback([&read] { read = true; });
    const int status = 0;
    const std::vector<std::string> words(command.begin() + 1, command.end());
    if (parse_program_words(app, words, status) != 0 || !read) {
        return std::nullopt;
    }
    return run;
}

bool same_name(const std::string& a, const std::string& b) {
    return lower(a) == lower(b);
}

bool is_ostrel_program(const std::string& program) {
    const std::string name = lower(file_name(program));
    return name == "ostrel.exe" || name == "ostrel";
}
