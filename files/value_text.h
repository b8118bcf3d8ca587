#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result_code.h"
#include "code_page.h"

// The one rule for a value of a record that leaves as text (JSON Lines, a database's text
// column): with the terminals' code page its bytes are converted to UTF-8; without one they must
// be UTF-8 already, since a reader of the text would take any other byte for a broken one. Either
// way a value holds no NUL, which a database's text refuses and many readers take for the end.

// The value's text, as the rule has it: 0, or Er_PARAM with why it is refused.
ResultCode value_text(std::string_view bytes, const CodePage* code_page, std::string& text,
                      std::string& why);

// Where a refused value stands, for its cause: "record 2, field 3: WHY" (both from 1).
std::string refused_value(std::size_t record, int field, const std::string& why);

// Whether the bytes are UTF-8 as RFC 3629 has it (no overlong forms, no surrogates, nothing above
// U+10FFFF); the offset of the first byte that is not goes to *bad_at.
bool is_utf8(std::string_view bytes, std::size_t* bad_at = nullptr);
