/*
 * Turns the text of a resource script into the icons, menus and dialog templates of a
 * ResourceScript. read_resource_script first has split_script cut the text into tokens, then
 * Parser walks them once from front to back, with a method for each form of statement. The parsing
 * methods return false on the first mismatch, after fail has set the error text, and their callers
 * pass that false straight up. A menu or dialog joins the script only when its END has been read.
 * The lookups at the end search the finished lists by name or id.
 */
#include "resource_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "resource_tokens.h"

namespace {

using Type = ScriptToken::Type;

struct StyleName {
    std::string_view name;
    std::uint32_t value;
};

// The style names a script may use; style_term rejects any other, so a new style in a script needs
// a row here. The array's size must follow the number of rows.
constexpr std::array<StyleName, 13> style_names = {{
    {"WS_POPUP", WS_POPUP},
    {"WS_CHILD", WS_CHILD},
    {"WS_VISIBLE", WS_VISIBLE},
    {"WS_DISABLED", WS_DISABLED},
    {"WS_CAPTION", WS_CAPTION},
    {"WS_BORDER", WS_BORDER},
    {"WS_VSCROLL", WS_VSCROLL},
    {"WS_SYSMENU", WS_SYSMENU},
    {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    {"CBS_DROPDOWN", CBS_DROPDOWN},
}};

// Button and static styles of the statements' own defaults.
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x01;
constexpr std::uint32_t BS_AUTOCHECKBOX = 0x03;
constexpr std::uint32_t BS_GROUPBOX = 0x07;
constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x09;
constexpr std::uint32_t SS_CENTER = 0x01;
constexpr std::uint32_t SS_ICON = 0x03;

// One kind of control whose statement has the common form. Where has_text is false, as for
// EDITTEXT, the id follows the keyword directly.
struct ControlStatement {
    std::string_view keyword;
    ControlKind kind;
    bool has_text;
    std::uint32_t style;  // besides WS_CHILD | WS_VISIBLE, which every control starts with
};

// Searched by whole word, so PUSHBUTTON does not match DEFPUSHBUTTON and the order of the rows
// does not matter.
constexpr std::array<ControlStatement, 9> control_statements = {{
    {"PUSHBUTTON", ControlKind::push_button, true, WS_TABSTOP},
    {"DEFPUSHBUTTON", ControlKind::default_push_button, true, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"GROUPBOX", ControlKind::group_box, true, BS_GROUPBOX},
    {"AUTORADIOBUTTON", ControlKind::auto_radio_button, true, BS_AUTORADIOBUTTON | WS_TABSTOP},
    {"AUTOCHECKBOX", ControlKind::auto_check_box, true, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"LTEXT", ControlKind::left_text, true, WS_GROUP},
    {"CTEXT", ControlKind::centred_text, true, SS_CENTER | WS_GROUP},
    {"EDITTEXT", ControlKind::edit, false, WS_BORDER | WS_TABSTOP},
    {"ICON", ControlKind::icon, true, SS_ICON},
}};

// The window classes that a generic CONTROL statement may name.
struct ControlClass {
    std::string_view name;
    ControlKind kind;
};
constexpr std::array<ControlClass, 1> control_classes = {{{"ComboBox", ControlKind::combo_box}}};

// Compares without regard to case. The sizes are compared first because std::equal reads as many
// characters of b as a has. The casts are needed because toupper is undefined for negative char
// values.
bool same_word(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// A recursive descent parser that looks at one token and never steps back. It needs a token list
// that ends with a token of type end, as a successful split_script leaves it.
class Parser {
  public:
    Parser(const std::vector<ScriptToken>& tokens, ResourceScript& script, std::string& error)
        : tokens_(tokens), script_(script), error_(error) {}

    bool run() {
        // A resource that succeeds has taken at least its name, so the loop always moves on
        // towards the end token.
        while (peek().type != Type::end) {
            if (!resource()) {
                return false;
            }
        }
        return true;
    }

  private:
    // No bounds check is needed: at_ starts at 0 and take never moves it past the last token.
    const ScriptToken& peek() const { return tokens_[at_]; }
    // Stays on the last token instead of stepping over it: with 5 tokens at_ stops at 4, and
    // further calls return the end token again.
    const ScriptToken& take() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }
    bool at_word(std::string_view word) const {
        return peek().type == Type::word && same_word(peek().value, word);
    }

    // Names the line of the token that peek shows now, so it has to be called before the offending
    // token is taken. The false it returns lets callers fail in one statement.
    bool fail(const std::string& what) {
        error_ = "line " + std::to_string(peek().line) + ": " + what;
        return false;
    }

    bool expect_word(std::string_view word) {
        if (!at_word(word)) {
            return fail("expected " + std::string(word));
        }
        take();
        return true;
    }
    bool expect_comma() {
        if (peek().type != Type::comma) {
            return fail("expected ','");
        }
        take();
        return true;
    }
    // Copies the token's value, in which the scanner has already dropped the quotes and reduced
    // doubled ones.
    bool text(std::string& out) {
        if (peek().type != Type::text) {
            return fail("expected a quoted text");
        }
        out = take().value;
        return true;
    }
    bool number(int& out) {
        if (peek().type != Type::number) {
            return fail("expected a number");
        }
        out = static_cast<int>(take().number);
        return true;
    }
    bool begin() {
        if (at_word("BEGIN")) {
            take();
            return true;
        }
        return fail("expected BEGIN");
    }

    // x, y, width, height
    bool rect(DialogRect& out) {
        // The && chain stops at the first missing part, so the error names that part. The fields
        // before it are already filled in, but the callers drop the whole template on failure.
        return number(out.x) && expect_comma() && number(out.y) && expect_comma() &&
               number(out.width) && expect_comma() && number(out.height);
    }

    // Applies one term to the style passed in: a plain term sets its bits, a term after NOT clears
    // them. The style is left as it was when the term is not valid.
    bool style_term(std::uint32_t& style) {
        const bool negated = at_word("NOT");
        if (negated) {
            take();
        }
        std::uint32_t value = 0;
        if (peek().type == Type::number) {
            value = static_cast<std::uint32_t>(take().number);
        } else if (peek().type == Type::word) {
            // Style names must match in case, unlike the keywords that at_word compares.
            const auto known =
                std::find_if(style_names.begin(), style_names.end(),
                             [&](const StyleName& s) { return s.name == peek().value; });
            if (known == style_names.end()) {
                return fail("unknown style " + peek().value);
            }
            value = known->value;
            take();
        } else {
            return fail("expected a style");
        }
        // With a style of 0x50010001, NOT WS_TABSTOP clears 0x00010000 and leaves 0x50000001.
        // Terms work from left to right, so a later one can undo an earlier one.
        style = negated ? style & ~value : style | value;
        return true;
    }

    // NAME | NOT NAME | ..., applied to the style it starts from.
    bool style_expression(std::uint32_t& style) {
        // At least one term is required, and each bar must be followed by another.
        if (!style_term(style)) {
            return false;
        }
        while (peek().type == Type::bar) {
            take();
            if (!style_term(style)) {
                return false;
            }
        }
        return true;
    }

    // Reads the name and the type word after it, then hands over to the method for that type. The
    // name has to be a word, so a resource that starts with a number is an error.
    bool resource() {
        if (peek().type != Type::word) {
            return fail("expected the name of a resource");
        }
        const std::string name = take().value;
        if (at_word("ICON")) {
            take();
            IconResource icon{name, {}};
            // The comma expression pushes the icon only after its file name was read, and makes
            // the whole result true.
            return text(icon.file) && (script_.icons.push_back(icon), true);
        }
        if (at_word("MENU")) {
            take();
            return menu(name);
        }
        if (at_word("DIALOG")) {
            take();
            return dialog(name);
        }
        return fail("unknown resource type after " + name);
    }

    bool menu(const std::string& name) {
        MenuResource menu{name, {}};
        if (!begin()) {
            return false;
        }
        // Each popup brings its own BEGIN and END. The END taken after this loop is the menu's,
        // since menu_items has already taken that of the popup.
        while (at_word("POPUP")) {
            take();
            MenuPopup popup;
            if (!text(popup.caption) || !begin() || !menu_items(popup)) {
                return false;
            }
            menu.popups.push_back(std::move(popup));
        }
        if (!expect_word("END")) {
            return false;
        }
        script_.menus.push_back(std::move(menu));
        return true;
    }

    // Reads the items up to and including the popup's END. Anything but a MENUITEM stops the loop,
    // so an unknown statement, or a popup inside a popup, is reported as a missing END.
    bool menu_items(MenuPopup& popup) {
        while (at_word("MENUITEM")) {
            take();
            MenuItem item;
            if (at_word("SEPARATOR")) {
                take();
                // A separator has neither caption nor id; they keep their defaults, an empty text
                // and 0.
                item.separator = true;
            } else if (!text(item.caption) || !expect_comma() || !number(item.id)) {
                return false;
            }
            popup.items.push_back(std::move(item));
        }
        return expect_word("END");
    }

    bool dialog(const std::string& name) {
        DialogTemplate dialog;
        dialog.name = name;
        if (!rect(dialog.rect)) {
            return false;
        }
        // STYLE, CAPTION and FONT may come in any order or be left out. A repeated CAPTION or FONT
        // replaces the earlier one, but a repeated STYLE builds on the bits already set.
        for (;;) {
            if (at_word("STYLE")) {
                take();
                if (!style_expression(dialog.style)) {
                    return false;
                }
            } else if (at_word("CAPTION")) {
                take();
                if (!text(dialog.caption)) {
                    return false;
                }
            } else if (at_word("FONT")) {
                take();
                if (!number(dialog.font_points) || !expect_comma() || !text(dialog.font_name)) {
                    return false;
                }
            } else {
                break;
            }
        }
        if (!begin()) {
            return false;
        }
        while (!at_word("END")) {
            // Without this check, a script that stops inside a dialog would be reported as an
            // unknown control statement with an empty name.
            if (peek().type == Type::end) {
                return fail("expected END");
            }
            ControlTemplate control;
            if (!control_statement(control)) {
                return false;
            }
            dialog.controls.push_back(std::move(control));
        }
        take();
        script_.dialogs.push_back(std::move(dialog));
        return true;
    }

    // KEYWORD ["text",] id, x, y, width, height [, style]
    bool control_statement(ControlTemplate& control) {
        if (at_word("CONTROL")) {
            take();
            return generic_control(control);
        }
        // The keyword is only looked at here and taken after the lookup, so that fail can still
        // name it and its line.
        const auto statement =
            std::find_if(control_statements.begin(), control_statements.end(),
                         [&](const ControlStatement& s) { return at_word(s.keyword); });
        if (statement == control_statements.end()) {
            return fail("unknown control statement " + peek().value);
        }
        take();
        control.kind = statement->kind;
        // A DEFPUSHBUTTON starts with 0x40000000 | 0x10000000 | 0x01 | 0x00010000 = 0x50010001.
        control.style = WS_CHILD | WS_VISIBLE | statement->style;
        if (statement->has_text && (!text(control.text) || !expect_comma())) {
            return false;
        }
        if (!number(control.id) || !expect_comma() || !rect(control.rect)) {
            return false;
        }
        // The optional style changes the defaults set above instead of replacing them, so a script
        // can hide a control with NOT WS_VISIBLE.
        if (peek().type == Type::comma) {
            take();
            return style_expression(control.style);
        }
        return true;
    }

    // CONTROL "text", id, "class", style, x, y, width, height
    bool generic_control(ControlTemplate& control) {
        std::string class_name;
        if (!text(control.text) || !expect_comma() || !number(control.id) || !expect_comma() ||
            !text(class_name) || !expect_comma()) {
            return false;
        }
        // The class decides the kind of control, and its name is matched without regard to case.
        const auto known =
            std::find_if(control_classes.begin(), control_classes.end(),
                         [&](const ControlClass& c) { return same_word(c.name, class_name); });
        if (known == control_classes.end()) {
            return fail("unknown control class " + class_name);
        }
        control.kind = known->kind;
        control.style = WS_CHILD | WS_VISIBLE;
        // Here the style stands before the rectangle and cannot be left out. CBS_DROPDOWN |
        // WS_TABSTOP, for example, gives 0x50010002.
        return style_expression(control.style) && expect_comma() && rect(control.rect);
    }

    // The parser owns none of the three objects it refers to; they must outlive it.
    const std::vector<ScriptToken>& tokens_;
    std::size_t at_ = 0;
    ResourceScript& script_;
    std::string& error_;
};

// Returns the first item whose name matches in case as well, or null. The pointer leads into the
// list, so it is valid only as long as the list lives and is not changed.
template <typename T>
const T* find_named(const std::vector<T>& list, std::string_view name) {
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const T& item) { return item.name == name; });
    return found == list.end() ? nullptr : &*found;
}

}  // namespace

// Returns the first control with the id, or null. Controls left at -1 share that id, so a search
// for -1 cannot tell them apart.
const ControlTemplate* DialogTemplate::control(int id) const {
    const auto found = std::find_if(controls.begin(), controls.end(),
                                    [id](const ControlTemplate& c) { return c.id == id; });
    return found == controls.end() ? nullptr : &*found;
}

const MenuResource* ResourceScript::menu(std::string_view name) const {
    return find_named(menus, name);
}

const DialogTemplate* ResourceScript::dialog(std::string_view name) const {
    return find_named(dialogs, name);
}

// The old contents of script are dropped first. After a failure in the parser it still holds the
// resources completed before the error, so a caller must check the result before using it.
bool read_resource_script(std::string_view text, ResourceScript& script, std::string& error) {
    std::vector<ScriptToken> tokens;
    script = ResourceScript{};
    return split_script(text, tokens, error) && Parser(tokens, script, error).run();
}
