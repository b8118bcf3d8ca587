/*
 * Ties the radio buttons of the settings dialog to the fields of a working copy. One table gives
 * each range of button identifiers a function that writes the field from a button's offset and one
 * that finds the offset from the field; clicks and display both look up their rule there.
 * option_open has to run first to fill the copy, and the live settings stay untouched until
 * option_commit.
 */
#include "option_dialog.h"

#include <algorithm>
#include <array>

DialogSettings dialog_settings;

namespace {

constexpr std::uint32_t LOWEST_BAUD = 300;
constexpr int BAUD_BUTTON_COUNT = 8;  // 300 to 38400, doubling
constexpr int BAUD_FACTOR_LIMIT = 15;

// The index within its group of the button that shows the working baud rate.
int baud_offset(std::uint32_t baud_rate) {
    // 9600 / 300 is 32, which factor reaches at k = 5, the button 1009. 7200 gives 24, which is no
    // power of two, and falls through to the default.
    const std::uint32_t wanted = baud_rate / LOWEST_BAUD;
    std::uint32_t factor = 1;
    for (int k = 0; k <= BAUD_FACTOR_LIMIT; ++k, factor *= 2) {
        // Factors from 256 up, 76800 baud and more, match a power of two but have no button.
        if (factor == wanted && k < BAUD_BUTTON_COUNT) {
            return k;
        }
    }
    return ID_BAUD_19200 - ID_BAUD_300;
}

// An offset is a button's identifier minus the group's first_id. apply and offset must agree on
// it, or a click would select another button than the one pressed.
struct GroupRule {
    RadioGroup group;
    void (*apply)(CommSettings& comm, int offset);
    int (*offset)(const CommSettings& comm);
};

template <typename Field>
Field as(int offset) {
    return static_cast<Field>(offset);
}

// clang-format off
const std::array<GroupRule, 7> group_rules = {{
    {{1000, 1003},
     [](CommSettings& c, int k) { c.port_index = as<std::int16_t>(k); },
     [](const CommSettings& c) { return int{c.port_index}; }},
    {{1004, 1011},
     [](CommSettings& c, int k) { c.baud_rate = LOWEST_BAUD << k; },
     [](const CommSettings& c) { return baud_offset(c.baud_rate); }},
    {{1012, 1014},
     [](CommSettings& c, int k) { c.parity = as<std::int16_t>(k); },
     [](const CommSettings& c) { return int{c.parity}; }},
    {{1015, 1016},
     [](CommSettings& c, int k) { c.eight_data_bits = as<std::int16_t>(k); },
     [](const CommSettings& c) { return int{c.eight_data_bits}; }},
    {{1017, 1018},
     [](CommSettings& c, int k) { c.two_stop_bits = as<std::int16_t>(k); },
     [](const CommSettings& c) { return int{c.two_stop_bits}; }},
    // "None" has the lower identifier of each pair although "Add" stands above it.
    {{1019, 1020},
     [](CommSettings& c, int k) { c.bcc_enabled = as<std::uint8_t>(k); },
     [](const CommSettings& c) { return int{c.bcc_enabled}; }},
    {{1021, 1022},
     [](CommSettings& c, int k) { c.serial_numbers = as<std::uint8_t>(k); },
     [](const CommSettings& c) { return int{c.serial_numbers}; }},
}};
// clang-format on

const std::array<RadioGroup, 7> groups = [] {
    // Built in the order of group_rules, because option_click uses a rule's index to pick its
    // group here.
    std::array<RadioGroup, 7> list{};
    std::transform(group_rules.begin(), group_rules.end(), list.begin(),
                   [](const GroupRule& rule) { return rule.group; });
    return list;
}();

const GroupRule* rule_of(int id) {
    const auto found = std::find_if(
        group_rules.begin(), group_rules.end(),
        [id](const GroupRule& r) { return id >= r.group.first_id && id <= r.group.last_id; });
    return found == group_rules.end() ? nullptr : &*found;
}

}  // namespace

std::span<const RadioGroup> option_groups() {
    return groups;
}

void option_open() {
    dialog_settings.comm = settings.comm;
    dialog_settings.binary_file = settings.binary_file;
}

int option_selected_button(const RadioGroup& group) {
    // The group must be one of option_groups(): for an identifier outside the table rule_of gives
    // nullptr, and the next line uses the rule unchecked.
    const GroupRule* rule = rule_of(group.first_id);
    return group.first_id + rule->offset(dialog_settings.comm);
}

const RadioGroup* option_click(int id) {
    const GroupRule* rule = rule_of(id);
    if (rule == nullptr) {
        return nullptr;
    }
    // A click on 1009 has the offset 5 in the group from 1004, so the baud rate becomes 300 << 5 =
    // 9600.
    rule->apply(dialog_settings.comm, id - rule->group.first_id);
    return &groups[static_cast<std::size_t>(rule - group_rules.data())];
}

bool option_toggle_binary() {
    dialog_settings.binary_file = dialog_settings.binary_file != 0 ? 0 : 1;
    return dialog_settings.binary_file != 0;
}

void option_commit() {
    settings.comm = dialog_settings.comm;
    settings.binary_file = dialog_settings.binary_file;
}
