#include "ansi_text_win32.h"

#include <windows.h>

#include "app/windows_command_line.h"

std::wstring wide_text(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::optional<std::string> code_page_text(std::wstring_view text) {
    if (text.empty()) {
        return std::string();
    }
    const int size = static_cast<int>(text.size());
    // No best fit: a letter that the code page lacks is refused, not made into a near one (an
    // "a" for an alpha names another folder).
    BOOL lacking = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr,
                                           0, nullptr, &lacking);
    if (length == 0 || lacking) {
        return std::nullopt;
    }
    std::string converted(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, converted.data(), length,
                        nullptr, nullptr);
    // A character that comes back as another one was not held either.
    if (wide_text(converted) != text) {
        return std::nullopt;
    }
    return converted;
}

unsigned code_page_number() {
    return GetACP();
}

std::optional<std::vector<std::string>> command_line_words(std::wstring_view line,
                                                           std::wstring& unheld) {
    std::vector<std::string> words;
    for (const std::wstring& word : split_windows_command_line(line)) {
        std::optional<std::string> converted = code_page_text(word);
        if (!converted) {
            unheld = word;
            return std::nullopt;
        }
        words.push_back(std::move(*converted));
    }
    return words;
}
