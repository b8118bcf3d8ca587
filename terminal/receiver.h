#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "terminal/exchange.h"
#include "terminal/texts.h"

// Behaviours of a real terminal or line that the receiving terminal can be told to show.
struct ReceiveFaults {
    int nak_heading = 0;                     // refuse that many good headings
    std::map<std::int32_t, int> nak_text{};  // record number -> how often to refuse it
    std::int32_t eot_text = 0;               // give up with EOT at this record (0: never)
    bool silent = false;                     // answer nothing at all
    int ignore_enq = 0;                      // leave the first ENQs of a transfer unanswered
    int stop_after = -1;                     // answer nothing once this many records are stored
};

struct ReceiverSettings {
    TextFormat format;
    Millis give_up_ms = 30000;  // silence of the PC after which the terminal gives up
    std::string store_dir;      // where received files go
    ReceiveFaults faults;
};

// The terminal taking a file from the PC: the state of one transfer.
struct Receiver {
    ReceiverSettings settings;
    int state = 0;
    Bytes text;  // the text being collected, after its start sequence
    bool overlong = false;
    int soh_matched = 0;
    int stx_matched = 0;
    int etb_matched = 0;
    int etx_matched = 0;
    HeadingContent heading;
    std::vector<Bytes> records;  // stored, in order
    int enqs_ignored = 0;
    int headings_refused = 0;
    std::map<std::int32_t, int> refusals_left;
};
extern Receiver receiver;

void receiver_configure(const ReceiverSettings& settings);
void receiver_start(Millis now);
void receiver_byte(std::uint8_t byte, Millis now);
void receiver_time(Millis now);
// Stores the file of a transfer that ended normally.
void receiver_finish();

extern const Role receive_role;
