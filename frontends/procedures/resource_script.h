#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The statements of ostrel.rc that the front ends build their menu and dialogs from: ICON,
// MENU with POPUP and MENUITEM, and DIALOG with STYLE, CAPTION, FONT and its controls. Anything
// else in a script is an error, so that a template never silently loses a control.

struct MenuItem {
    std::string caption;  // with its '&' mnemonic
    int id = 0;
    bool separator = false;
};

struct MenuPopup {
    std::string caption;
    std::vector<MenuItem> items;
};

struct MenuResource {
    std::string name;
    std::vector<MenuPopup> popups;
};

struct IconResource {
    std::string name;
    std::string file;
};

// Positions and sizes in dialog units: a quarter of the dialog font's average character width
// across, an eighth of its height down.
struct DialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class ControlKind {
    push_button,
    default_push_button,
    group_box,
    auto_radio_button,
    auto_check_box,
    left_text,
    centred_text,
    edit,
    combo_box,
    icon,
};

// Window styles, with their usual values.
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_GROUP = 0x00020000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;
inline constexpr std::uint32_t DS_MODALFRAME = 0x0080;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
inline constexpr std::uint32_t CBS_DROPDOWN = 0x0002;

struct ControlTemplate {
    ControlKind kind = ControlKind::left_text;
    std::string text;  // the caption; for an icon, the name of its icon resource
    int id = -1;       // -1: a control that the program never addresses
    DialogRect rect;
    std::uint32_t style = 0;  // the statement's own style with the one written after it
};

struct DialogTemplate {
    std::string name;
    DialogRect rect;
    std::uint32_t style = 0;
    std::string caption;
    int font_points = 0;
    std::string font_name;
    std::vector<ControlTemplate> controls;

    const ControlTemplate* control(int id) const;
};

struct ResourceScript {
    std::vector<IconResource> icons;
    std::vector<MenuResource> menus;
    std::vector<DialogTemplate> dialogs;

    const MenuResource* menu(std::string_view name) const;
    const DialogTemplate* dialog(std::string_view name) const;
};

// Reads a whole script. On a statement it does not know, or one that breaks its form, it
// returns false with error set to "line N: what was wrong".
bool read_resource_script(std::string_view text, ResourceScript& script, std::string& error);
