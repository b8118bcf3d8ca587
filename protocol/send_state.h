#pragma once

#include <cstdint>

#include "base/result_code.h"
#include "files/dos_file.h"
#include "frames.h"
#include "serial/clock.h"

// The send states in the order of the state table; the trace names them by this index.
enum SendStateIndex : std::uint16_t { DS1, DS2, DS3, DS4, DS5, DE, DQ };

inline constexpr std::uint16_t REFUSAL_LIMIT = 10;  // NAKs of one text that end the send
inline constexpr std::uint16_t RETRY_LIMIT = 10;    // time-outs of one wait that end it

// Everything one send works on, from the start of download() to its return.
struct SendState {
    std::uint16_t ds = DS1;
    ResultCode er = Er_NOERROR;
    std::uint16_t c_nakr = 0;   // NAKs for the text now being sent
    std::uint16_t c_retry = 0;  // time-outs in the current wait
    Millis asked_since = 0;     // when the current state first sent what it waits an answer to
    std::int32_t snd_records = 0;
    std::int32_t serial_no = 0;  // the record in the data text last built
    // The text now being sent; a refused text goes out again from here unchanged.
    std::uint8_t text[MAX_TEXT_LEN] = {};
    int text_len = 0;
    bool chosen = false;  // the current wait has picked the next state
    DosFile transfer_file;
};
