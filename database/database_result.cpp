#include "database_result.h"

namespace {

const char* hint_of(DbFault fault) {
    switch (fault) {
        case DbFault::unreachable:
            return "is the database there and running, and may this user open it?";
        case DbFault::login_refused:
            return "check the user and the database in the URL, its password in PGPASSFILE or "
                   "~/.pgpass, and what the server lets this user do";
        case DbFault::full:
            return "make room for the database";
        default:
            return "";
    }
}

ResultCode result_of(DbFault fault) {
    switch (fault) {
        case DbFault::none:
            return Er_NOERROR;
        case DbFault::unreachable:
            return Er_PATH;
        case DbFault::login_refused:
            return Er_OPTION;
        case DbFault::full:
            return Er_DISKFULL;
        case DbFault::duplicate:
        case DbFault::value_refused:
            return Er_PARAM;
        case DbFault::other:
            break;
    }
    return Er_GENERAL;
}

}  // namespace

ResultCode note_db_failure(Causes& causes, const std::string& what, const DbStatus& status) {
    const ResultCode result = result_of(status.fault);
    if (result != Er_NOERROR) {
        causes.note(what, status.message, hint_of(status.fault));
    }
    return result;
}

bool worth_another_try(ResultCode result) {
    return result == Er_PATH || result == Er_OPTION || result == Er_DISKFULL ||
           result == Er_GENERAL;
}
