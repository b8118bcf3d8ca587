// The program that the Windows build's receive loop runs after each file under Wine (--run): it
// appends its arguments and the receive's variables, as one line, to the file that
// OSTREL_TEST_RECORD names, and ends with status 3, which must not stop the loop.
#include <cstdio>
#include <cstdlib>

namespace {

const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "(unset)";
}

}  // namespace

int main(int argc, char** argv) {
    std::FILE* record = std::fopen(variable("OSTREL_TEST_RECORD"), "ab");
    if (record == nullptr) {
        return 1;
    }
    std::fprintf(record, "%d|%s|%s|%s|%s|%s\n", argc - 1, argc > 1 ? argv[1] : "",
                 variable("OSTREL_FILE"), variable("OSTREL_FLD"), variable("OSTREL_PORT"),
                 variable("OSTREL_RECORDS"));
    std::fclose(record);
    return 3;
}
