#pragma once

#include <memory>
#include <string>
#include <string_view>

// The terminals' code page, converted to and from UTF-8 by the system: iconv on POSIX systems,
// the system's own code page tables on Windows.
class CodePage {
  public:
    // The conversions of the code page of that name; valid() tells whether the system knows it.
    explicit CodePage(const std::string& name);
    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    bool valid() const { return system_ != nullptr; }
    const std::string& name() const { return name_; }

    // false when a byte stands for no character of the code page.
    bool to_utf8(std::string_view bytes, std::string& text) const;
    // false when the text is no UTF-8, or holds a character that the code page has no bytes for.
    bool from_utf8(std::string_view text, std::string& bytes) const;

  private:
    struct System;
    std::unique_ptr<System> system_;
    std::string name_;
};
