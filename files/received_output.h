#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backup_names.h"
#include "base/result_code.h"
#include "received_file.h"

// The output of a receive: the received file and, for a data file, the description beside it.
// The two are committed as a pair: both are written whole and on the disk before either takes
// its final name, and when the second cannot take its name the first gets its older file back,
// so that after any failure the folder is as it was, backups of the older pair included. What
// the terminal was told is stored is never lost: a pair that cannot be put in place is kept
// under names of its own.
class ReceivedOutput {
  public:
    explicit ReceivedOutput(FilesContext& ctx) : ctx_(ctx), file_(ctx), description_(ctx) {}

    // At the heading: prepares the file and, unless description_path is empty, its description,
    // in text mode (see ReceivedFile::prepare). The older pair is backed up as `backups` says
    // when the new one takes its names; a folder that takes no new file can take no backup
    // either. FileError::none, or why not with the cause noted; then nothing is left prepared.
    FileError prepare(const std::string& file_path, const std::string& description_path,
                      bool binary, const BackupPlan& backups = {});
    ReceivedFile& file() { return file_; }
    const ReceivedFile& description() const { return description_; }
    bool described() const { return described_; }

    // At the heading, when the disk holds the pair only with the older file's room counted: the
    // file is written over the older one (ReceivedFile::write_over_older). Never where backups
    // are to be made, whose hard links keep the older file's blocks. false: nothing changed.
    bool write_file_over_older();

    // After a successful receive, in this order: the file ended, the description written and
    // ended, both put in place. The first two are false, with the cause noted, when they fail;
    // put_in_place() gives 0, or what the receive's result becomes (failure_result(), or the
    // stop's result when a stop came while it waited for a folder). After a failure the caller
    // keeps or discards the output.
    bool finish_file() { return file_.finish(); }
    bool finish_description(const std::string& text);
    ResultCode put_in_place();
    // Keeps the file under its kept name and, for a data file, the text that `describe` gives
    // for the kept file beside it under its own (temporary_names.h), with a warning that names
    // them.
    void keep(const std::function<std::string(const std::string& kept_file)>& describe);
    void discard();

    // Removes what receives that were killed left in the folders of the output. After the
    // transfer, so that the heading's answer never waits for a folder of many files.
    void remove_stale_temporaries();

  private:
    // The description, then the file, each over its older one; false with the older pair as it
    // was.
    bool commit_pair();
    std::vector<std::string> folders() const;

    FilesContext& ctx_;
    ReceivedFile file_;
    ReceivedFile description_;
    bool described_ = false;
    BackupPlan backups_;
};

// The result of a receive whose files failed: Er_DISKFULL where the system said there is no room
// (the first failure noted), else Er_PATH.
ResultCode failure_result(const FilesContext& ctx);
