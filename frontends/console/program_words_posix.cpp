#include "program_words.h"

std::optional<std::vector<std::string>> program_words(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}
