#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "file_transfer.h"
#include "record_lines.h"
#include "tests/support/kept_files.h"

namespace {

// Another program that holds the lock of the folder a receive is to commit into, as a second
// process that the system's list of locks names: a child of this test that takes the lock and
// waits to be killed.
class LockHolder {
  public:
    explicit LockHolder(const std::string& folder) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            const char taken = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &taken, 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char taken = 'n';
        held_ = pid_ > 0 && ::read(ready[0], &taken, 1) == 1 && taken == 'y';
        ::close(ready[0]);
    }
    ~LockHolder() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return held_; }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    bool held_ = false;
};

constexpr const char* OLDER_DESCRIPTION = "* the older description\r\nfields 6 20 5\r\n";

class LockedFolder : public FileTransfer {
  protected:
    void SetUp() override {
        FileTransfer::SetUp();
        records = record_lines(3, RECORD_LEN, 41);
        prepare(Direction::receive, records);
        dir.write("pc/STOCK.FLD", OLDER_DESCRIPTION);
        before = target_files();
    }

    // The folder as it was, and the records the terminal was told are stored kept beside it.
    void expect_older_pair_and_kept_records() {
        auto after = target_files();
        const auto kept = take_kept(after);
        EXPECT_EQ(after, before);
        ASSERT_EQ(kept.count("STOCK.DAT"), 1u) << "the records are lost";
        EXPECT_EQ(kept.at("STOCK.DAT"), records);
        EXPECT_NE(kept.at("STOCK.FLD").find("fields\t6 20 5"), std::string::npos);
    }

    std::string records;
    std::map<std::string, std::string> before;
};

// The terminal's heading is answered at once whoever holds the folder; at the end the commit
// waits for the lock at most 2 s, then gives up, naming the holder, and keeps the records.
TEST_F(LockedFolder, TheCommitWaitsTwoSecondsThenNamesTheHolderAndKeepsTheRecords) {
    LockHolder holder(dir / "pc");
    ASSERT_TRUE(holder.held());

    const Finished run = this->run();
    const Finished seen = terminal->wait();

    EXPECT_NE(seen.out.find("eot ACK"), std::string::npos) << "the terminal was not told\n"
                                                           << seen.out;
    EXPECT_EQ(run.status, 71) << run.err;
    EXPECT_EQ(run.out, "71 : Path not found.\n");
    const std::string holder_named =
        ": locked by test_faults, pid " + std::to_string(holder.pid()) + " for more than 2 s";
    EXPECT_NE(run.err.find(holder_named), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(".kept: holds the records"), std::string::npos) << run.err;
    expect_older_pair_and_kept_records();
}

TEST_F(LockedFolder, CtrlCEndsTheWaitAtOnce) {
    LockHolder holder(dir / "pc");
    ASSERT_TRUE(holder.held());
    const auto ostrel = start();
    ASSERT_TRUE(wait_for_event("eot ACK"));
    ASSERT_EQ(::kill(ostrel->pid(), SIGINT), 0);

    const Finished run = ostrel->wait();

    EXPECT_EQ(run.status, 90) << run.err;
    EXPECT_EQ(run.out, "90 : Aborted by break key.\n");
    expect_older_pair_and_kept_records();
}

}  // namespace
