#include "results.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The rows must stay in ascending order of code, since message_of finds them by binary search.
// Several codes share a text; the number before it in the result line tells them apart.
constexpr ResultMessage result_rows[] = {
    {Er_FILENOTFOUND, "Designated file not found"},
    {Er_FILENAME, "File name entered in wrong format"},
    {Er_RECORDS, "Number of records exceed 32767"},
    {Er_FIELDLEN, "Field length is out of range"},
    {Er_FIELDNUM, "Number of field length is out of range"},
    {Er_RECLEN, "Record length is out of range"},
    {Er_PARAM, "Parameter mismatch"},
    {Er_NOFIELDLEN, "Field length not found"},
    {Er_OPTION, "Option mismatch"},
    {Er_COMM, "Communication error"},
    {Er_NORESPONSE, "Communication error"},
    {Er_RXRETRY, "Communication error"},
    {Er_TXRETRY, "Communication error"},
    {Er_PEEREOT, "Communication error"},
    {Er_HEADING, "Illegal heading text format"},
    {Er_PATH, "Path not found"},
    {Er_DISKFULL, "Disk memory full"},
    {Er_NOMEMORY, "No enough memories"},
    {Er_TIMER, "Designated timers not available"},
    {Er_PORT, "Designated Port not available"},
    {Er_ABORT, "Aborted by break key"},
    {Er_GENERAL, "General failure"},
};

// Codes without a row, such as Er_CANCEL, still get a line; this text is spelled so on purpose.
constexpr const char* UNLISTED_MESSAGE = "Genaral failure";

// Both sides are 16-bit codes widened to int, so the subtraction cannot overflow.
int compare_codes(const void* key, const void* row) {
    return static_cast<const ResultMessage*>(key)->code -
           static_cast<const ResultMessage*>(row)->code;
}

// bsearch hands the key to compare_codes as a row, so the code is wrapped in one without a
// message.
const char* message_of(ResultCode code) {
    const ResultMessage key{code, nullptr};
    const auto* row = static_cast<const ResultMessage*>(std::bsearch(
        &key, result_rows, std::size(result_rows), sizeof(ResultMessage), compare_codes));
    return row ? row->message : UNLISTED_MESSAGE;
}

}  // namespace

std::span<const ResultMessage> result_table() {
    return result_rows;
}

std::string result_line(ResultCode code) {
    if (code == Er_NOERROR) {
        return "Communication Normal End.";
    }
    char line[80];
    // Er_PORT, code 75, gives "75 : Designated Port not available."; a code of one digit is padded
    // with a space.
    std::snprintf(line, sizeof line, "%2d : %s.", static_cast<int>(code), message_of(code));
    return line;
}

std::optional<ResultCode> result_of_line(std::string_view line) {
    int code = 0;
    const std::string text(line);
    if (text != result_line(Er_NOERROR) &&
        (std::sscanf(text.c_str(), "%d : ", &code) != 1 || code < INT16_MIN || code > INT16_MAX ||
         text != result_line(static_cast<ResultCode>(code)))) {
        return std::nullopt;
    }
    return static_cast<ResultCode>(code);
}

ResultCode report_result(const Outcome& outcome, Frontend& frontend) {
    if (outcome.result == Er_NOMEMORY) {
        frontend.out_of_memory();
        return outcome.result;
    }
    if (outcome.result != Er_CANCEL) {
        frontend.log_line(result_line(outcome.result));
    }
    for (const Cause& cause : outcome.causes) {
        frontend.cause_line(cause_text(cause));
    }
    return outcome.result;
}
