#include "store_spool.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "files_context.h"
#include "os_files.h"
#include "received_output.h"
#include "second_name.h"
#include "temporary_names.h"
#include "transfer_id.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* SPOOL_NAME = ".ostrel-spool";
constexpr const char* STAGED_SUFFIX = ".new";
constexpr const char* FACTS_NAME = "transfer";
constexpr const char* REFUSED_NAME = "refused";

// One value a line, "key=value", with backslash and line end escaped.
std::string escaped(const std::string& value) {
    std::string text;
    for (const char c : value) {
        text += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : std::string(1, c);
    }
    return text;
}

std::string unescaped(const std::string& text) {
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            value += text[++i] == 'n' ? '\n' : text[i];
        } else {
            value += text[i];
        }
    }
    return value;
}

std::string name_of(const std::string& path) {
    return path.substr(directory_of(path).size());
}

// A second name for the file inside the entry: a hard link, or a copy where the file system has
// none, or where the file was written over its older one, whose blocks the next such receive
// writes over again.
bool place_in_entry(FilesContext& ctx, const std::string& from, const std::string& to,
                    bool written_over) {
    if (!written_over && os_link(from, to, &ctx.files.file_faults)) {
        return true;
    }
    return copy_file(ctx, from, to);
}

// On the disk before the entry joins the spool, as its files are.
bool write_facts(FilesContext& ctx, const std::string& path,
                 const std::vector<std::pair<std::string, std::string>>& facts) {
    std::string text;
    for (const auto& [key, value] : facts) {
        text += key + "=" + escaped(value) + "\n";
    }
    DosFile file(&ctx.files.file_faults);
    return file.create_new(path, true) && file.write(text.data(), text.size()) == text.size() &&
           file.flush(true) && file.close();
}

std::optional<SpoolEntry> read_entry(const fs::path& folder) {
    std::ifstream in(folder / FACTS_NAME, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    SpoolEntry entry;
    entry.id = folder.filename().string();
    entry.folder = folder.string();
    for (std::string line; std::getline(in, line);) {
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value =
            equals == std::string::npos ? "" : unescaped(line.substr(equals + 1));
        if (key == "file") {
            entry.stored_file = value;
        } else if (key == "data") {
            entry.data_file = (folder / value).string();
        } else if (key == "time") {
            entry.time = value;
        } else if (key == "port") {
            entry.port = value;
        } else if (key == "records") {
            entry.records = static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 10));
        } else if (key == "binary") {
            entry.binary = value == "1";
        }
    }
    std::ifstream refused(folder / REFUSED_NAME, std::ios::binary);
    if (refused) {
        std::ostringstream why;
        why << refused.rdbuf();
        entry.refused = why.str();
    }
    return entry.data_file.empty() ? std::nullopt : std::optional<SpoolEntry>(entry);
}

// The spool's folders, oldest first: an entry's name begins with its time.
std::vector<fs::path> entry_folders(const std::string& spool) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(spool, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        if (it->is_directory(error)) {
            found.push_back(it->path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A staged entry whose file took its name (the same file under both names) joins the spool.
void recover(const fs::path& staged) {
    std::error_code error;
    const std::optional<SpoolEntry> entry = read_entry(staged);
    const std::string id = staged.stem().string();
    if (entry && fs::equivalent(entry->data_file, entry->stored_file, error)) {
        fs::rename(staged, staged.parent_path() / id, error);
        return;
    }
    fs::remove_all(staged, error);
}

}  // namespace

std::string spool_folder_of(const std::string& receive_folder) {
    return (fs::path(receive_folder.empty() ? "." : receive_folder) / SPOOL_NAME).string();
}

SpoolStage::~SpoolStage() {
    if (!staged_.empty()) {
        std::error_code error;
        fs::remove_all(staged_, error);
    }
}

bool SpoolStage::make(ReceivedOutput& output, std::int32_t records) {
    const SpoolPlan& plan = ctx_.files.spool;
    std::error_code error;
    fs::create_directories(plan.folder, error);
    id_ = new_transfer_id(std::chrono::system_clock::now());
    staged_ = (fs::path(plan.folder) / (id_ + STAGED_SUFFIX)).string();
    if (!fs::create_directory(staged_, error)) {
        ctx_.causes.note(plan.folder, error.message(),
                         "the spool must be a folder that may be written");
        staged_.clear();
        return false;
    }
    ReceivedFile& file = output.file();
    const bool written_over = file.in_place() != InPlace::no;
    const std::string data = name_of(file.final_path());
    const std::string from = written_over ? file.final_path() : file.temporary_path();
    bool made = place_in_entry(ctx_, from, staged_ + "/" + data, written_over);
    if (made && output.described()) {
        const std::string description = output.description().final_path();
        made =
            place_in_entry(ctx_, written_over ? description : output.description().temporary_path(),
                           staged_ + "/" + name_of(description), written_over);
    }
    made = made && write_facts(ctx_, staged_ + "/" + FACTS_NAME,
                               {{"id", id_},
                                {"data", data},
                                {"file", fs::absolute(file.final_path(), error).string()},
                                {"time", plan.time},
                                {"port", plan.port},
                                {"records", std::to_string(records)},
                                {"binary", ctx_.files.binary ? "1" : "0"}});
    if (made) {
        os_sync_directory(staged_);
    } else {
        ctx_.causes.note(plan.folder, "the spool cannot take the received file",
                         "the spool must be a folder that may be written, on the receive "
                         "folder's file system");
    }
    return made;
}

bool SpoolStage::promote(std::string& id) {
    std::error_code error;
    const fs::path entry = fs::path(ctx_.files.spool.folder) / id_;
    fs::rename(staged_, entry, error);
    if (error) {
        ctx_.causes.warn(staged_, error.message(),
                         "the transfer joins the spool at the loop's next start");
        staged_.clear();
        return false;
    }
    os_sync_directory(ctx_.files.spool.folder);
    staged_.clear();
    id = id_;
    return true;
}

void recover_staged_entries(const std::string& spool) {
    for (const fs::path& folder : entry_folders(spool)) {
        if (folder.extension() == STAGED_SUFFIX) {
            recover(folder);
        }
    }
}

std::vector<SpoolEntry> spool_entries(const std::string& spool) {
    std::vector<SpoolEntry> entries;
    for (const fs::path& folder : entry_folders(spool)) {
        if (folder.extension() == STAGED_SUFFIX) {
            continue;
        }
        if (std::optional<SpoolEntry> entry = read_entry(folder)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

bool remove_entry(const SpoolEntry& entry) {
    std::error_code error;
    fs::remove_all(entry.folder, error);
    return !error;
}

bool refuse_entry(const SpoolEntry& entry, const std::string& why) {
    std::ofstream out(fs::path(entry.folder) / REFUSED_NAME, std::ios::binary | std::ios::trunc);
    out << why;
    return static_cast<bool>(out.flush());
}
