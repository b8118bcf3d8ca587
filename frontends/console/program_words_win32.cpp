#include <windows.h>

#include "ansi_text_win32.h"
#include "app/windows_command_line.h"
#include "base/usage.h"
#include "program_words.h"

namespace {

// The word as it comes out in the code page, which is all that a console here shows of it.
std::string shown(const std::wstring& word) {
    std::string text;
    for (const wchar_t c : word) {
        text += code_page_text(std::wstring(1, c)).value_or("?");
    }
    return text;
}

}  // namespace

std::optional<std::vector<std::string>> program_words(int, char**) {
    std::vector<std::wstring> wide = split_windows_command_line(GetCommandLineW());
    std::vector<std::string> words;
    // The program's own name is the system's business: only the words after it are read.
    for (std::size_t i = 1; i < wide.size(); ++i) {
        std::optional<std::string> word = code_page_text(wide[i]);
        if (!word) {
            usage_error("ostrel",
                        {shown(wide[i]),
                         "this system's code page (" + std::to_string(code_page_number()) +
                             ") has no letter for one of its characters, which ostrel would take "
                             "for another",
                         "name it with letters of that code page, or set the language for "
                         "programs that are not Unicode (Region) to one that has them"});
            return std::nullopt;
        }
        words.push_back(std::move(*word));
    }
    return words;
}
