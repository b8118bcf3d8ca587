#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/exchange.h"
#include "terminal/texts.h"

// Behaviours of a real terminal or line that the sending terminal can be told to show. Texts
// are numbered as on the line: 0 is the heading, 1 the first record.
struct SendFaults {
    std::int32_t bad_bcc = -1;         // spoil the BCC of this text once
    std::int32_t twice = -1;           // send this text again after its ACK
    std::int32_t wrong_serial = -1;    // this text carries a wrong serial number once
    bool enq_in_heading = false;       // break off the first heading with an ENQ
    std::int32_t announce_count = -1;  // announce this record count instead of the file's
    std::string announce_name{};       // announce this name instead of the file's
    int silent_after = -1;             // send nothing more once this many records are answered
    int damaged_run = 0;               // spoil the BCC of this many transmissions from text 1 on
};

struct SenderSettings {
    TextFormat format;
    Millis answer_ms = 3000;  // wait for an answer, on top of the text's time on the line
    int baud = 0;             // 0: the text's time on the line is not counted
    SendFaults faults;
};

struct SendFile {
    std::string name;
    RecordLayout layout;
    std::vector<Bytes> records;
};

// The terminal sending a file to the PC: the state of one transfer.
struct Sender {
    SenderSettings settings;
    std::vector<SendFile> files;  // sent in turn, one per transfer, from the first again
    std::size_t next_file = 0;
    SendFile file;  // the one of this transfer
    int state = 0;
    std::int32_t current = 0;  // the text being sent
    Bytes text;                // the current text as it should be
    bool spoiled = false;      // the transmission now waiting for its answer was spoiled
    bool probed = false;       // an ENQ went out for want of an answer to the current text
    int refusals = 0;          // NAKs for the current text
    int silences = 0;          // waits without an answer in the current state
    int damaged_left = 0;
    bool bcc_spoiled = false;
    bool serial_spoiled = false;
    bool enq_sent = false;
    bool sent_twice = false;
    bool pc_missed_damage = false;
};
extern Sender sender;

void sender_configure(const SenderSettings& settings, std::vector<SendFile> files);
void sender_start(Millis now);
void sender_byte(std::uint8_t byte, Millis now);
void sender_time(Millis now);

extern const Role send_role;
