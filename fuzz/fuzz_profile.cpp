// The settings file's reader and writer on arbitrary bytes. A profile saved unchanged must give
// back the very bytes it was read from; a key that is set must read back as the value given (a
// pair of quotes around it is no part of a value), also after a save and a new reading, while
// every other key keeps its value; setting the same value again must change nothing.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "input_reader.h"
#include "settings/profile_file.h"
#include "settings/profile_value.h"

namespace {

struct Key {
    std::string_view section;
    std::string_view key;
};

// Every key the program reads or writes.
constexpr Key program_keys[] = {
    {"Settings", "ComParam"},   {"Settings", "HParity"},  {"Settings", "Serial"},
    {"Settings", "Binaryfile"}, {"Settings", "Maxspeed"}, {"Windows", "AppPosX"},
    {"Windows", "AppPosY"},     {"Windows", "AppSizeX"},  {"Windows", "AppSizeY"},
    {"Secrets", "Verbose"},     {"Ports", "COM1"},        {"Ports", "COM2"},
    {"Ports", "COM3"},          {"Ports", "COM4"},
};
constexpr std::size_t KEY_COUNT = std::size(program_keys);
constexpr std::string_view MISSING = "\n(missing)";  // no value can hold a line end
constexpr std::size_t COM_PARAM_LENGTH = 19;

std::vector<std::string> values_of(const Profile& profile) {
    std::vector<std::string> values;
    for (const Key& key : program_keys) {
        values.push_back(
            profile_get_string(profile, key.section, key.key, MISSING, std::string::npos));
        // The program's readers must cope with whatever the file holds.
        profile_get_int(profile, key.section, key.key, -1);
        FUZZ_CHECK(profile_get_string(profile, key.section, key.key, "", COM_PARAM_LENGTH).size() <=
                   COM_PARAM_LENGTH);
    }
    return values;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const std::size_t chosen = input.byte() % KEY_COUNT;
    const std::string value = input.text(input.byte());
    const std::string file = input.rest();

    Profile profile = profile_parse(file);
    FUZZ_CHECK(profile_bytes(profile) == file);
    std::vector<std::string> before = values_of(profile);

    const Key& key = program_keys[chosen];
    const bool has_line_end = value.find_first_of("\r\n") != std::string::npos;
    FUZZ_CHECK(profile_set_string(profile, key.section, key.key, value) == !has_line_end);
    if (has_line_end) {
        FUZZ_CHECK(profile_bytes(profile) == file);
        return 0;
    }
    before[chosen] = profile_unquoted(trimmed(value));
    FUZZ_CHECK(values_of(profile) == before);

    const std::string saved = profile_bytes(profile);
    const Profile read_again = profile_parse(saved);
    FUZZ_CHECK(profile_bytes(read_again) == saved);
    FUZZ_CHECK(values_of(read_again) == before);

    profile_set_string(profile, key.section, key.key, value);
    FUZZ_CHECK(profile_bytes(profile) == saved);
    return 0;
}
