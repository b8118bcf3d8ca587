#include <iconv.h>

#include <cerrno>

#include "code_page.h"

struct CodePage::System {
    iconv_t to_utf8;
    iconv_t from_utf8;
};

namespace {

const auto NO_CONVERTER = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t ICONV_FAILED = static_cast<std::size_t>(-1);

// The whole text from the converter's initial state, and back to it at the end, as a stateful
// code page needs for every value on its own. A conversion that loses something (iconv counts
// those) fails like one that cannot be made.
bool convert(iconv_t converter, std::string_view in, std::string& out) {
    out.clear();
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* in_at = const_cast<char*>(in.data());
    std::size_t in_left = in.size();
    char buffer[512];
    for (;;) {
        char* out_at = buffer;
        std::size_t out_left = sizeof buffer;
        const std::size_t result = iconv(converter, &in_at, &in_left, &out_at, &out_left);
        out.append(buffer, static_cast<std::size_t>(out_at - buffer));
        if (result == ICONV_FAILED && errno == E2BIG) {
            continue;
        }
        if (result != 0) {
            return false;
        }
        break;
    }
    char* out_at = buffer;
    std::size_t out_left = sizeof buffer;
    if (iconv(converter, nullptr, nullptr, &out_at, &out_left) == ICONV_FAILED) {
        return false;
    }
    out.append(buffer, static_cast<std::size_t>(out_at - buffer));
    return true;
}

}  // namespace

CodePage::CodePage(const std::string& name) : name_(name) {
    const iconv_t to_utf8 = iconv_open("UTF-8", name.c_str());
    const iconv_t from_utf8 = iconv_open(name.c_str(), "UTF-8");
    if (to_utf8 != NO_CONVERTER && from_utf8 != NO_CONVERTER) {
        system_ = std::make_unique<System>(System{to_utf8, from_utf8});
        return;
    }
    for (const iconv_t converter : {to_utf8, from_utf8}) {
        if (converter != NO_CONVERTER) {
            iconv_close(converter);
        }
    }
}

CodePage::~CodePage() {
    if (system_) {
        iconv_close(system_->to_utf8);
        iconv_close(system_->from_utf8);
    }
}

bool CodePage::to_utf8(std::string_view bytes, std::string& text) const {
    return convert(system_->to_utf8, bytes, text);
}

bool CodePage::from_utf8(std::string_view text, std::string& bytes) const {
    return convert(system_->from_utf8, text, bytes);
}
