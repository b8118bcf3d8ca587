#pragma once

#include <string>

#include "base/cause.h"
#include "base/result_code.h"
#include "database.h"

// What a database's failure gives the command, with its cause (what: the database's URL, or the
// table there):
//   unreachable   -> Er_PATH (71): where the records go is not there, as a missing folder
//   login_refused -> Er_OPTION (9): the server turns down what the URL says, as a device its
//                    line settings
//   full          -> Er_DISKFULL (72)
//   value_refused, duplicate -> Er_PARAM (7): the table does not take a value or a row
//   other         -> Er_GENERAL (99)
// A table of another shape is Er_FIELDNUM (5), told where it is found (record_tables.h).
ResultCode note_db_failure(Causes& causes, const std::string& what, const DbStatus& status);

// Whether the failure passes by itself (the database down, busy, full, or refusing this user
// until someone mends its rules), so that what waits for it is tried again later, rather than
// being refused for good.
bool worth_another_try(ResultCode result);
