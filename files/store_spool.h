#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FilesContext;
class ReceivedOutput;

// The spool of a receive loop that stores its data files in a database. Each good receive of a
// data file leaves an entry: a folder named by the transfer's id (transfer_id.h, so that names
// sort as the transfers came), holding the committed file and its ".FLD" under their names (hard
// links, or copies where the file system has none or where the file was written over its older
// one), and what the transfers' table needs of it. A later receive of the same name replaces the
// names in the receive folder, never an entry's. The loader (app/spool_load.h) removes an entry
// once it is stored, and marks one that the database refuses, which then stays.

// What the loop gives each of its receives.
struct SpoolPlan {
    std::string folder;  // the spool; empty: none
    std::string port;    // the port the transfer comes by
    std::string time;    // when it began, as the transfers' table keeps it
};

// The spool folder of a receive folder: hidden in it, so that links to its files can be made, and
// no name of a file that a terminal can send.
std::string spool_folder_of(const std::string& receive_folder);

// An entry as the loader reads it.
struct SpoolEntry {
    std::string id;
    std::string folder;       // the entry's own
    std::string data_file;    // in the entry
    std::string stored_file;  // where the receive put it, absolute
    std::string time;
    std::string port;
    std::int32_t records = 0;
    bool binary = false;
    std::optional<std::string> refused;  // why the database refused it; then it stays
};

// An entry being made, before the received pair takes its names: it becomes one of the spool's
// with promote(), once the pair is in place; destroyed before, it is removed.
class SpoolStage {
  public:
    explicit SpoolStage(FilesContext& ctx) : ctx_(ctx) {}
    ~SpoolStage();
    SpoolStage(const SpoolStage&) = delete;
    SpoolStage& operator=(const SpoolStage&) = delete;

    // Links (or copies) the output's finished file and description into a new entry of the
    // context's spool, with the facts of the transfer: false, with the cause noted, when the
    // spool cannot take it.
    bool make(ReceivedOutput& output, std::int32_t records);
    // The entry, complete, joins the spool; its id is given. false (a warning noted) when it
    // cannot: it is then found at the loop's next start.
    bool promote(std::string& id);

  private:
    FilesContext& ctx_;
    std::string id_;
    std::string staged_;  // the folder being made; empty when none
};

// What a loop that was killed left: staged entries whose pair took its names join the spool, the
// others (the pair never did) are removed. Only while nothing stages into the spool (a loop's
// start, before its port opens): an entry being staged looks like one whose pair never took its
// names.
void recover_staged_entries(const std::string& spool);
// The entries, oldest first; entries still being staged are not among them.
std::vector<SpoolEntry> spool_entries(const std::string& spool);
// Once stored: false when the entry cannot be removed (the next load finds it stored already).
bool remove_entry(const SpoolEntry& entry);
// The database refused it: it stays, with why, and loads are no more tried.
bool refuse_entry(const SpoolEntry& entry, const std::string& why);
