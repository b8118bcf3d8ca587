#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "file_transfer.h"
#include "mounted_folder.h"
#include "record_lines.h"
#include "tests/support/kept_files.h"

namespace fs = std::filesystem;

namespace {

// Has a space after "fields", where the test looks for a tab, so this older text cannot pass for a
// newly written description.
constexpr const char* OLDER_DESCRIPTION = "* the older description\r\nfields 6 20 5\r\n";
constexpr const char* HEADING_TAKEN = "heading ok";
constexpr const char* HEADING_REFUSED = "heading answered EOT";
// chown takes this number while setpriv is given the name nobody; both must mean the same user.
constexpr uid_t NOBODY = 65534;
constexpr unsigned long SMALL_DISK = 64 * 1024;

// The folder of a receive as a user of it would find it: each regular file with its contents,
// mode and owner, and the names of whatever else stands there.
struct Entry {
    std::string contents;
    mode_t mode = 0;
    uid_t owner = 0;
    // Compares contents, mode and owner, which lets two whole Folder maps be compared with one
    // EXPECT_EQ.
    bool operator==(const Entry&) const = default;
};
using Folder = std::map<std::string, Entry>;

void PrintTo(const Entry& entry, std::ostream* out) {
    *out << std::oct << entry.mode << std::dec << " uid " << entry.owner << " \"" << entry.contents
         << '"';
}

// FolderCase names this class in its callbacks, and the class in turn needs FolderCase as its
// parameter type, so one of them has to be declared ahead.
class ReceiveFolder;

// One way of finding the folder, and what the receive into it must do.
struct FolderCase {
    const char* name;
    std::function<void(ReceiveFolder&)> arrange;  // after the older pair is in the folder
    bool as_nobody;
    std::string records;
    std::vector<std::string> terminal_options;
    std::function<void(ReceiveFolder&)>
        during;         // while ostrel runs, once the terminal told `event`
    const char* event;  // what the terminal must tell
    int result;
    bool stored;  // the new pair in place; else the folder exactly as it was
    // The terminal was told that every record is stored: they are kept beside the older pair.
    bool kept = false;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

class ReceiveFolder : public FileTransfer, public ::testing::WithParamInterface<FolderCase> {
  public:
    std::string pc(const std::string& name) const { return dir / ("pc/" + name); }

    Folder folder() const {
        Folder found;
        for (const auto& entry : fs::directory_iterator(dir / "pc")) {
            struct stat info {};
            // lstat does not follow links, so a symbolic link would be listed as "(not a file)"
            // and not as the file behind it. The mask 07777 drops the file type and keeps the
            // permission bits.
            EXPECT_EQ(::lstat(entry.path().c_str(), &info), 0);
            const std::string name = entry.path().filename().string();
            found[name] = S_ISREG(info.st_mode)
                              ? Entry{dir.read("pc/" + name), info.st_mode & 07777, info.st_uid}
                              : Entry{"(not a file)", info.st_mode & 07777, info.st_uid};
        }
        return found;
    }

    // The folder itself (""), or files in it, become the user nobody's.
    void give_to_nobody(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            ASSERT_EQ(::chown(pc(name).c_str(), NOBODY, NOBODY), 0) << name;
        }
    }

    // A receive that is killed once two records are stored.
    void kill_a_receive() {
        // The delay keeps the transfer running long enough for the kill to land in the middle of
        // it.
        start_terminal({"send", dir / "terminal/STOCK.DAT", "--fields", FIELDS, "--delay", "50"});
        const auto killed = start();
        ASSERT_TRUE(wait_for_event("text 00002 ok"));
        ::kill(killed->pid(), SIGKILL);
        // Waits until the process is really gone, so that the folder no longer changes while it is
        // counted.
        killed->wait();
        int temporary = 0;
        for (const auto& [name, entry] : folder()) {
            temporary += name.ends_with(".part") ? 1 : 0;
        }
        // Without leftovers the case would prove nothing. They are still there when the next
        // receive starts, and the final check for exactly two entries fails unless that receive
        // clears them.
        EXPECT_EQ(temporary, 2) << "the killed receive left no temporary files to clear";
    }

    void fill() {
        EXPECT_TRUE(fill_the_disk(pc("FILLER")));
        // Tells the test to leave FILLER out of the comparison, since the first snapshot was taken
        // without it.
        filled = true;
    }

    // A member of this class, so it is unmounted before the inherited members are destroyed.
    MountedFolder disk;
    bool filled = false;
};

TEST_P(ReceiveFolder, DecidesAtTheHeadingAndCommitsThePairOrChangesNothing) {
    const FolderCase& c = GetParam();
    if ((c.as_nobody || c.during) && !running_as_root()) {
        GTEST_SKIP() << "needs root: to become another user, or to mount a small disk";
    }
    if (c.during && !disk.small_tmpfs(dir / "pc", SMALL_DISK)) {
        GTEST_SKIP() << "no small tmpfs: " << disk.why();
    }
    direction = Direction::receive;
    dir.write("terminal/" + std::string(NAME), c.records);
    dir.write("pc/" + std::string(NAME), OLDER_CONTENTS);
    dir.write("pc/STOCK.FLD", OLDER_DESCRIPTION);
    if (c.arrange) {
        c.arrange(*this);
    }
    const Folder before = folder();
    std::vector<std::string> options = {"send", dir / "terminal/STOCK.DAT", "--fields", FIELDS};
    options.insert(options.end(), c.terminal_options.begin(), c.terminal_options.end());
    start_terminal(options);
    std::vector<std::string> argv = ostrel_argv(ostrel_arguments());
    if (c.as_nobody) {
        ASSERT_EQ(::chmod(device.c_str(), 0666), 0);
        argv.insert(argv.begin(),
                    {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    }

    Background ostrel(argv);
    bool told = false;
    if (c.during) {
        told = wait_for_event(c.event);
        c.during(*this);
    }
    const Finished run = ostrel.wait();
    const Finished seen = terminal->wait();

    told = told || seen.out.find(c.event) != std::string::npos;
    EXPECT_TRUE(told) << "the terminal saw no \"" << c.event << "\"\n" << seen.out;
    EXPECT_EQ(run.status, c.result) << run.out << run.err;
    Folder after = folder();
    if (filled) {
        after.erase("FILLER");
    }
    const Folder kept = take_kept(after);
    if (!c.stored) {
        EXPECT_EQ(after, before);
        EXPECT_NE(run.err.find("ostrel: "), std::string::npos) << "no cause line";
        ASSERT_EQ(kept.empty(), !c.kept);
        if (c.kept) {
            EXPECT_EQ(kept.at("STOCK.DAT").contents, c.records);
            EXPECT_NE(run.err.find(".kept: holds the records"), std::string::npos) << run.err;
            // Its description kept beside it, or where the disk takes none, its lengths told.
            const bool described = kept.count("STOCK.FLD") == 1 ||
                                   run.err.find("): fields 6 20 5") != std::string::npos;
            EXPECT_TRUE(described) << run.err;
        }
        return;
    }
    ASSERT_EQ(after.size(), 2u) << "a temporary file or an older file is left";
    EXPECT_EQ(after["STOCK.DAT"].contents, c.records);
    EXPECT_EQ(after["STOCK.DAT"].mode, before.at("STOCK.DAT").mode);
    EXPECT_EQ(after["STOCK.DAT"].owner, before.at("STOCK.DAT").owner);
    EXPECT_NE(after["STOCK.FLD"].contents.find("fields\t6 20 5"), std::string::npos);
}

const FolderCase folder_cases[] = {
    {"DirectoryAtTheTargetName",
     [](ReceiveFolder& f) {
         fs::remove(f.pc("STOCK.DAT"));
         fs::create_directory(f.pc("STOCK.DAT"));
     },
     false,
     record_lines(3, FileTransfer::RECORD_LEN, 21),
     {},
     {},
     HEADING_REFUSED,
     71,
     false},
    {"ReadOnlyOlderTargetOfANonRootUser",
     [](ReceiveFolder& f) {
         // The folder and both files belong to the user, which leaves the data file's mode 0444 as
         // the only obstacle.
         f.give_to_nobody({"", "STOCK.DAT", "STOCK.FLD"});
         ASSERT_EQ(::chmod(f.pc("STOCK.DAT").c_str(), 0444), 0);
     },
     true,
     record_lines(3, FileTransfer::RECORD_LEN, 22),
     {},
     {},
     HEADING_REFUSED,
     71,
     false},
    // The folder takes no new file of this user: the older pair is written over, in place.
    {"FolderOfAnotherUserWithAWritableOlderPair",
     [](ReceiveFolder& f) {
         f.give_to_nobody({"STOCK.DAT", "STOCK.FLD"});
     },
     true,
     record_lines(3, FileTransfer::RECORD_LEN, 26),
     {},
     {},
     HEADING_TAKEN,
     0,
     true},
    {"PrivateOlderTargetOfAnotherOwner",
     [](ReceiveFolder& f) {
         ASSERT_EQ(::chmod(f.pc("STOCK.DAT").c_str(), 0600), 0);
         // Without root the owner cannot be given away, and the case then checks only that mode
         // 0600 is kept.
         if (running_as_root()) {
             ASSERT_EQ(::chown(f.pc("STOCK.DAT").c_str(), NOBODY, NOBODY), 0);
         }
     },
     false,
     record_lines(3, FileTransfer::RECORD_LEN, 23),
     {},
     {},
     HEADING_TAKEN,
     0,
     true},
    {"DirectoryAtTheDescriptionsName",
     [](ReceiveFolder& f) {
         // Nothing stands in the way of the data file here, yet the heading must be refused,
         // because the two files are stored together or not at all.
         fs::remove(f.pc("STOCK.FLD"));
         fs::create_directory(f.pc("STOCK.FLD"));
     },
     false,
     record_lines(3, FileTransfer::RECORD_LEN, 24),
     {},
     {},
     HEADING_REFUSED,
     71,
     false},
    // No record: the description is the first thing the receive puts on the disk, which is
    // full by then.
    {"DiskFullAtTheDescription",
     {},
     false,
     "",
     {"--delay", "500"},
     [](ReceiveFolder& f) { f.fill(); },
     HEADING_TAKEN,
     72,
     false},
    // Every record stored and acknowledged, and then the disk is full: the description cannot
    // be written, and the records stay beside the older pair.
    {"DiskFullOnceEveryRecordIsStored",
     {},
     false,
     record_lines(3, FileTransfer::RECORD_LEN, 27),
     {"--delay", "500"},
     [](ReceiveFolder& f) { f.fill(); },
     "text 00003 ok",
     72,
     false,
     true},
    {"KilledReceiveThenANormalOne",
     [](ReceiveFolder& f) { f.kill_a_receive(); },
     false,
     record_lines(20, FileTransfer::RECORD_LEN, 25),
     {},
     {},
     HEADING_TAKEN,
     0,
     true},
};

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Folders, ReceiveFolder, ::testing::ValuesIn(folder_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
