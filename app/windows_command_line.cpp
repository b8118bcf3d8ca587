#include "windows_command_line.h"

namespace {

template <typename Char>
bool is_blank(Char c) {
    return c == ' ' || c == '\t';
}

template <typename Char>
void append_quoted(std::basic_string<Char>& line, const std::basic_string<Char>& argument) {
    const Char specials[] = {' ', '\t', '\n', '\v', '"', 0};
    if (!argument.empty() && argument.find_first_of(specials) == std::basic_string<Char>::npos) {
        line += argument;
        return;
    }
    line += Char('"');
    std::size_t backslashes = 0;
    for (const Char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are plain unless a quote follows them.
        line.append(c == '"' ? 2 * backslashes + 1 : backslashes, Char('\\'));
        line += c;
        backslashes = 0;
    }
    // The closing quote follows them.
    line.append(2 * backslashes, Char('\\'));
    line += Char('"');
}

template <typename Char>
std::basic_string<Char> joined(const std::vector<std::basic_string<Char>>& arguments) {
    std::basic_string<Char> line;
    for (const std::basic_string<Char>& argument : arguments) {
        if (!line.empty()) {
            line += Char(' ');
        }
        append_quoted(line, argument);
    }
    return line;
}

// The program's name takes no backslash or quote as special: it is a path.
std::size_t take_program_name(std::wstring_view line, std::vector<std::wstring>& words) {
    std::size_t end = 0;
    if (!line.empty() && line[0] == '"') {
        end = line.find('"', 1);
        words.emplace_back(line.substr(1, end == std::wstring_view::npos ? end : end - 1));
        return end == std::wstring_view::npos ? line.size() : end + 1;
    }
    while (end < line.size() && !is_blank(line[end])) {
        ++end;
    }
    words.emplace_back(line.substr(0, end));
    return end;
}

}  // namespace

std::string windows_command_line(const std::vector<std::string>& arguments) {
    return joined(arguments);
}

std::wstring windows_command_line(const std::vector<std::wstring>& arguments) {
    return joined(arguments);
}

std::vector<std::wstring> split_windows_command_line(std::wstring_view line) {
    std::vector<std::wstring> words;
    std::size_t at = take_program_name(line, words);
    for (;;) {
        while (at < line.size() && is_blank(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            return words;
        }
        std::wstring word;
        bool quoted = false;
        std::size_t backslashes = 0;
        for (; at < line.size(); ++at) {
            const wchar_t c = line[at];
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            if (c == '"') {
                word.append(backslashes / 2, L'\\');
                if (backslashes % 2 == 1) {
                    word += L'"';
                } else if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                    // Two quotes within quotes are one, and the quotes go on.
                    word += L'"';
                    ++at;
                } else {
                    quoted = !quoted;
                }
                backslashes = 0;
                continue;
            }
            word.append(backslashes, L'\\');
            backslashes = 0;
            if (!quoted && is_blank(c)) {
                break;
            }
            word += c;
        }
        word.append(backslashes, L'\\');
        words.push_back(std::move(word));
    }
}
