/*
 * Cuts a resource script into tokens for the parser, in one pass from left to right. Scanner::run
 * alternates between skipping what carries no meaning and reading one token, whose first character
 * decides its type. The position at_ and the line counter line_ are shared by all these steps: a
 * step that passes a newline has to count it, or later errors would name the wrong line. A list
 * that was read successfully closes with a token of type end.
 */
#include "resource_tokens.h"

#include <cctype>
#include <cstdlib>

namespace {

class Scanner {
  public:
    explicit Scanner(std::string_view script) : script_(script) {}

    bool run(std::vector<ScriptToken>& tokens, std::string& error) {
        while (skip_space_and_comments()) {
            ScriptToken token;
            token.line = line_;
            if (!next_token(token, error)) {
                return false;
            }
            tokens.push_back(std::move(token));
        }
        ScriptToken end;
        // The type is already end by default. The line lets the parser say where a script broke
        // off.
        end.line = line_;
        tokens.push_back(end);
        return true;
    }

  private:
    // Gives '\0' past the end, so looking ahead needs no check of its own; no token starts with
    // that character.
    char peek(std::size_t ahead = 0) const {
        return at_ + ahead < script_.size() ? script_[at_ + ahead] : '\0';
    }
    bool done() const { return at_ >= script_.size(); }

    void skip_to_line_end() {
        while (!done() && peek() != '\n') {
            ++at_;
        }
    }

    // False at the end of the script.
    bool skip_space_and_comments() {
        while (!done()) {
            const char c = peek();
            if (c == '\n') {
                ++line_;
                ++at_;
                // Blanks leave this flag set, so an indented '#' still starts a preprocessor line.
                // After a token on the same line it is an unexpected character.
                line_start_ = true;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++at_;
            } else if (c == '#' && line_start_) {
                // Stops before the newline, which the next pass of the loop then counts.
                skip_to_line_end();
            } else if (c == '/' && peek(1) == '/') {
                skip_to_line_end();
            } else if (c == '/' && peek(1) == '*') {
                at_ += 2;
                while (!done() && !(peek() == '*' && peek(1) == '/')) {
                    line_ += peek() == '\n' ? 1 : 0;
                    ++at_;
                }
                at_ += 2;
            } else {
                line_start_ = false;
                return true;
            }
        }
        return false;
    }

    bool fail(std::string& error, const std::string& what) const {
        error = "line " + std::to_string(line_) + ": " + what;
        return false;
    }

    bool next_token(ScriptToken& token, std::string& error) {
        const char c = peek();
        if (c == ',' || c == '|') {
            token.type = c == ',' ? ScriptToken::Type::comma : ScriptToken::Type::bar;
            ++at_;
            return true;
        }
        if (c == '"') {
            return quoted_text(token, error);
        }
        // A minus belongs to a number only with a digit right after it; alone it is an unexpected
        // character.
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '-' && std::isdigit(static_cast<unsigned char>(peek(1))))) {
            return number(token, error);
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const std::size_t start = at_;
            while (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_') {
                ++at_;
            }
            token.type = ScriptToken::Type::word;
            token.value = std::string(script_.substr(start, at_ - start));
            return true;
        }
        return fail(error, std::string("unexpected character '") + c + "'");
    }

    bool quoted_text(ScriptToken& token, std::string& error) {
        token.type = ScriptToken::Type::text;
        ++at_;
        for (;;) {
            if (done() || peek() == '\n') {
                return fail(error, "text not closed on its line");
            }
            if (peek() == '"') {
                // A doubled quote stands for one: the first is skipped here and the second is
                // added below, so "a""b" gives a"b.
                if (peek(1) != '"') {
                    ++at_;
                    return true;
                }
                ++at_;
            }
            token.value += peek();
            ++at_;
        }
    }

    bool number(ScriptToken& token, std::string& error) {
        // strtoll needs a terminated string, which a view into the script is not.
        const std::string rest(script_.substr(at_, 24));
        char* end = nullptr;
        token.type = ScriptToken::Type::number;
        // Hexadecimal after "0x", else decimal: a leading zero does not make a number octal.
        const bool hexadecimal = rest.find("0x") == (rest[0] == '-' ? 1U : 0U);
        // "-0x10" has its "0x" at position 1, after the sign, and gives -16; "010" gives 10.
        token.number = std::strtoll(rest.c_str(), &end, hexadecimal ? 16 : 10);
        at_ += static_cast<std::size_t>(end - rest.c_str());
        // Rejects "12ab", which would otherwise split into a number and a word.
        if (std::isalpha(static_cast<unsigned char>(peek()))) {
            return fail(error, "a letter right after a number");
        }
        return true;
    }

    std::string_view script_;
    std::size_t at_ = 0;
    int line_ = 1;
    bool line_start_ = true;
};

}  // namespace

bool split_script(std::string_view script, std::vector<ScriptToken>& tokens, std::string& error) {
    return Scanner(script).run(tokens, error);
}
