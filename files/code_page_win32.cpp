/*
 * Converts between a code page and UTF-8 through the Windows tables, with UTF-16 as the step
 * between. The constructor turns the name into a number; without one system_ stays empty and
 * valid() is false. Both conversions use system_ unchecked, so they need a valid object.
 */
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "code_page.h"

struct CodePage::System {
    UINT code_page;
};

namespace {

constexpr UINT UTF8_PAGE = 65001;
constexpr UINT SHIFT_JIS_PAGE = 932;

// The names iconv would take for the code pages the system has by number: CP437, IBM437,
// WINDOWS-1252, a bare 437, and a few by their own names.
std::optional<UINT> code_page_number(std::string name) {
    // The unsigned char matters: toupper is undefined for the negative values that a plain char
    // can hold.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (name == "UTF-8" || name == "UTF8") {
        return UTF8_PAGE;
    }
    if (name == "SHIFT_JIS" || name == "SJIS") {
        return SHIFT_JIS_PAGE;
    }
    // One prefix at most is taken off, so "windows-1252" leaves "1252" and a bare "437" stays as
    // it is.
    for (const char* prefix : {"CP", "IBM", "WINDOWS-"}) {
        if (name.starts_with(prefix)) {
            name.erase(0, std::char_traits<char>::length(prefix));
            break;
        }
    }
    // With five digits at most, stoul below cannot throw and the number fits a UINT.
    if (name.empty() || name.size() > 5 ||
        !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return std::nullopt;
    }
    const auto number = static_cast<UINT>(std::stoul(name));
    return IsValidCodePage(number) ? std::optional<UINT>(number) : std::nullopt;
}

// Asks for the length first, then fills a string of that size. An empty result means empty input
// or a failed conversion, which the caller must tell apart.
std::wstring wide_of(UINT code_page, DWORD flags, std::string_view bytes) {
    const int size = static_cast<int>(bytes.size());
    const int count = MultiByteToWideChar(code_page, flags, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    if (count > 0) {
        MultiByteToWideChar(code_page, flags, bytes.data(), size, wide.data(), count);
    }
    return wide;
}

std::string bytes_of(UINT code_page, std::wstring_view wide) {
    const int size = static_cast<int>(wide.size());
    const int count =
        WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(count), '\0');
    if (count > 0) {
        WideCharToMultiByte(code_page, 0, wide.data(), size, bytes.data(), count, nullptr, nullptr);
    }
    return bytes;
}

}  // namespace

CodePage::CodePage(const std::string& name) : name_(name) {
    if (const std::optional<UINT> number = code_page_number(name)) {
        system_ = std::make_unique<System>(System{*number});
    }
}

// Defined here because unique_ptr needs the complete System to delete it.
CodePage::~CodePage() = default;

// The strict flags of the conversion calls are refused for some code pages, so a conversion
// counts as made when it comes back unchanged the other way.
bool CodePage::to_utf8(std::string_view bytes, std::string& text) const {
    const std::wstring wide = wide_of(system_->code_page, 0, bytes);
    // A byte that was replaced or dropped does not come back as itself, so it shows here, before
    // text is changed.
    if (bytes_of(system_->code_page, wide) != bytes) {
        return false;
    }
    text = bytes_of(CP_UTF8, wide);
    return true;
}

bool CodePage::from_utf8(std::string_view text, std::string& bytes) const {
    const std::wstring wide = wide_of(CP_UTF8, MB_ERR_INVALID_CHARS, text);
    if (wide.empty() && !text.empty()) {
        return false;
    }
    // A character that the page lacks is replaced by another and not refused, so only the way back
    // reveals it. By then bytes has been overwritten, even when the result is false.
    bytes = bytes_of(system_->code_page, wide);
    return wide_of(system_->code_page, 0, bytes) == wide;
}
