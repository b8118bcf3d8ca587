#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The words of a resource script: names and keywords, numbers, quoted texts and the two marks
// ',' and '|'. Comments ("//" to the end of the line, "/* */") and preprocessor lines ('#'
// first on the line) are left out; the resource compiler's preprocessor handles those.
struct ScriptToken {
    enum class Type { word, number, text, comma, bar, end };
    Type type = Type::end;
    std::string value;  // a word, or a text without its quotes ("" inside stands for one quote)
    std::int64_t number = 0;
    int line = 0;
};

// False with error set to "line N: ..." on a text that is not closed on its line or a
// character that no token begins with.
bool split_script(std::string_view script, std::vector<ScriptToken>& tokens, std::string& error);
