#pragma once

#include <cstdint>

// The outcome of every operation that can fail. The first non-zero result of a command ends it
// and is reported once; the message texts live in the result table (results.cpp).
enum ResultCode : std::int16_t {
    Er_NOERROR = 0,
    Er_FILENOTFOUND = 1,
    Er_FILENAME = 2,
    Er_RECORDS = 3,
    Er_FIELDLEN = 4,
    Er_FIELDNUM = 5,
    Er_RECLEN = 6,
    Er_PARAM = 7,
    Er_NOFIELDLEN = 8,
    Er_OPTION = 9,
    Er_COMM = 51,
    Er_NORESPONSE = 52,
    Er_RXRETRY = 53,
    Er_TXRETRY = 54,
    Er_PEEREOT = 55,
    Er_HEADING = 70,
    Er_PATH = 71,
    Er_DISKFULL = 72,
    Er_NOMEMORY = 73,
    Er_TIMER = 74,
    Er_PORT = 75,
    Er_ABORT = 90,
    Er_CANCEL = 91,
    Er_GENERAL = 99,
};
