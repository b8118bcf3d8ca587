#pragma once

#include <string>

#include "backup_names.h"
#include "received_file.h"

// The output of a receive: the received file and, for a data file, the description beside it.
// The two are committed as a pair: both are written whole and on the disk before either takes
// its final name, and when the second cannot take its name the first gets its older file back,
// so that after any failure the folder is as it was, backups of the older pair included.
class ReceivedOutput {
  public:
    explicit ReceivedOutput(FilesContext& ctx) : ctx_(ctx), file_(ctx), description_(ctx) {}

    // At the heading: removes what receives that were killed left in the folder, then prepares
    // the file and, unless description_path is empty, its description, in text mode (see
    // ReceivedFile::prepare). The older pair is backed up as `backups` says when the new one
    // takes its names; a folder that takes no new file can take no backup either. FileError::none,
    // or why not with the cause noted; then nothing is left prepared.
    FileError prepare(const std::string& file_path, const std::string& description_path,
                      bool binary, const BackupPlan& backups = {});
    ReceivedFile& file() { return file_; }
    ReceivedFile& description() { return description_; }
    bool described() const { return described_; }

    // After a successful receive, in this order: the file ended, the description written and
    // ended, both put in place. Each is false, with the cause noted, when it fails; the caller
    // then discards the output.
    bool finish_file() { return file_.finish(); }
    bool finish_description(const std::string& text);
    bool put_in_place();
    void discard();

  private:
    // The description, then the file, each over its older one; false with the older pair as it
    // was.
    bool commit_pair();

    FilesContext& ctx_;
    ReceivedFile file_;
    ReceivedFile description_;
    bool described_ = false;
    BackupPlan backups_;
};
