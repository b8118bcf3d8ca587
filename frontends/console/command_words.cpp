/*
 * Checks the first word of the command line and serves the help command, offering the nearest
 * known word when one is mistyped. Both build their message with complaint, which asks
 * nearest_word; that compares words without case and leading dashes, prefers a beginning that fits
 * one candidate, and else takes the fewest slips. The callback of the help command runs during
 * parsing and holds the app and the status by reference, so both must outlive it.
 */
#include "command_words.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>

namespace {

constexpr std::size_t MOST_SLIPS = 2;

const std::vector<std::string> own_options = {"--help", "--version"};

// A word of dashes alone, or an empty one, gives an empty string, since the cut then starts at its
// end.
std::string folded(std::string_view word) {
    const std::size_t first = word.find_first_not_of('-');
    std::string text(word.substr(first == std::string_view::npos ? word.size() : first));
    for (char& c : text) {
        // tolower is undefined for a negative char, which a byte above 0x7F can be, hence the
        // cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Letters left out, added or changed, and neighbours swapped, counted as one slip each.
std::size_t slips(const std::string& a, const std::string& b) {
    // d[i][j] holds the slips between the first i characters of a and the first j of b. Against an
    // empty beginning that is the length of the other, which fills row and column 0.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
            // Two swapped neighbours would cost two changes without this step. For "exprot" and
            // "export" it applies at i = j = 5 and takes d[3][3] + 1, so the whole costs 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

std::vector<std::string> command_names(const CLI::App& app) {
    std::vector<std::string> names;
    // The empty filter asks for all registered commands; without an argument the call would give
    // only those parsed so far.
    for (const CLI::App* command : app.get_subcommands({})) {
        names.push_back(command->get_name());
    }
    return names;
}

std::string complaint(const char* kind, std::string_view word,
                      const std::vector<std::string>& candidates) {
    std::string text = std::string("unknown ") + kind + " \"" + std::string(word) + "\"; ";
    if (const auto nearest = nearest_word(word, candidates)) {
        return text + "did you mean \"" + *nearest + "\"? (ostrel help lists the commands)";
    }
    return text + "ostrel help lists the commands";
}

}  // namespace

std::optional<std::string> nearest_word(std::string_view word,
                                        const std::vector<std::string>& candidates) {
    const std::string wanted = folded(word);
    // An empty word would otherwise count as the beginning of every candidate.
    if (wanted.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> begun;
    std::optional<std::string> best;
    // One more than the limit, so that the strict comparison below turns down three slips. It also
    // lets the earlier candidate win a tie.
    std::size_t best_slips = MOST_SLIPS + 1;
    for (const std::string& candidate : candidates) {
        const std::string name = folded(candidate);
        // A beginning counts however much is left out: "exp" is three slips from "export", too
        // many for the count below, yet it names that command if no other begins so.
        if (name.starts_with(wanted)) {
            begun.push_back(candidate);
        }
        if (const std::size_t count = slips(wanted, name); count < best_slips) {
            best = candidate;
            best_slips = count;
        }
    }
    // A beginning that several share names none of them.
    if (begun.size() == 1) {
        return begun.front();
    }
    return best;
}

std::optional<std::string> unknown_first_word(const CLI::App& app, std::string_view word) {
    if (word.starts_with('-')) {
        // The match is exact, so "--Help" is refused, with "--help" suggested. The short form
        // passes but is not in the list, and so is not suggested.
        if (word == "-h" ||
            std::find(own_options.begin(), own_options.end(), word) != own_options.end()) {
            return std::nullopt;
        }
        return complaint("option", word, own_options);
    }
    const std::vector<std::string> names = command_names(app);
    if (std::find(names.begin(), names.end(), word) != names.end()) {
        return std::nullopt;
    }
    return complaint("command", word, names);
}

void add_help_command(CLI::App& app, int& status) {
    // The parser writes the topic after this function has returned; the callback's copy of the
    // pointer keeps the string alive until then.
    auto topic = std::make_shared<std::string>();
    CLI::App* help = app.add_subcommand("help", "Show the help of ostrel, or of one command");
    help->add_option("COMMAND", *topic, "The command to show the help of");
    help->callback([&app, topic, &status] {
        if (topic->empty()) {
            // The program's own help, not that of the command chosen (this one).
            std::cout << app.get_formatter()->make_help(&app, app.get_name(),
                                                        CLI::AppFormatMode::Normal);
            status = 0;
            return;
        }
        for (const CLI::App* command : app.get_subcommands({})) {
            if (command->get_name() == *topic) {
                std::cout << command->help(app.get_name());
                status = 0;
                return;
            }
        }
        std::cerr << "ostrel: " << complaint("command", *topic, command_names(app)) << '\n';
        status = EXIT_USAGE;
    });
}
