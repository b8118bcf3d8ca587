#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "spool_worker.h"

namespace {

constexpr int WORKER_OUT = 3;  // the pipe's end in the worker, all other descriptors closed
constexpr char FIELD = '\t';

// A value on a line of the pipe: no field's or line's end in it.
std::string field_text(const std::string& text) {
    std::string value = text;
    for (char& c : value) {
        if (c == FIELD || c == '\n') {
            c = ' ';
        }
    }
    return value;
}

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (std::size_t tab; (tab = line.find(FIELD, at)) != std::string::npos; at = tab + 1) {
        fields.push_back(line.substr(at, tab - at));
    }
    fields.push_back(line.substr(at));
    return fields;
}

void write_all(const std::string& text) {
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t put = ::write(WORKER_OUT, text.data() + written, text.size() - written);
        if (put < 0 && errno != EINTR) {
            return;
        }
        written += put > 0 ? static_cast<std::size_t>(put) : 0;
    }
}

// The worker's life: it keeps none of the loop's descriptors (the port above all, which must be
// free again the moment the loop ends) and ends with the loop, and a stop signal ends it at once.
[[noreturn]] void work(const StorePlan& plan, const std::string& spool, int out, pid_t loop) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        std::signal(signal, SIG_DFL);
    }
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != loop) {
        std::_Exit(EXIT_FAILURE);
    }
    ::dup2(out, WORKER_OUT);
    ::close_range(WORKER_OUT + 1, ~0U, 0);
    const ResultCode result = load_spool(plan, spool, [](const EntryOutcome& outcome) {
        write_all("entry\t" + field_text(outcome.id) + FIELD + std::to_string(outcome.result) +
                  FIELD + (outcome.waits ? "1" : "0") + FIELD + field_text(outcome.file) + FIELD +
                  field_text(outcome.cause) + "\n");
    });
    write_all("end\t" + std::to_string(result) + "\n");
    std::_Exit(EXIT_SUCCESS);
}

}  // namespace

SpoolWorker::~SpoolWorker() {
    stop();
}

bool SpoolWorker::start(const StorePlan& plan, const std::string& spool) {
    int ends[2];
    if (running() || ::pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t loop = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        work(plan, spool, ends[1], loop);
    }
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        return false;
    }
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    from_ = ends[0];
    unread_.clear();
    told_end_.reset();
    return true;
}

std::vector<EntryOutcome> SpoolWorker::take(std::optional<ResultCode>& ended) {
    std::vector<EntryOutcome> outcomes;
    ended.reset();
    if (!running()) {
        return outcomes;
    }
    bool closed = false;
    for (char piece[4096];;) {
        const ssize_t got = ::read(from_, piece, sizeof piece);
        if (got > 0) {
            unread_.append(piece, static_cast<std::size_t>(got));
            continue;
        }
        closed = got == 0 || (errno != EAGAIN && errno != EINTR);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        break;
    }
    for (std::size_t end; (end = unread_.find('\n')) != std::string::npos;) {
        const std::vector<std::string> fields = fields_of(unread_.substr(0, end));
        unread_.erase(0, end + 1);
        if (fields.size() == 6 && fields[0] == "entry") {
            EntryOutcome outcome;
            outcome.id = fields[1];
            outcome.result = static_cast<ResultCode>(std::atoi(fields[2].c_str()));
            outcome.waits = fields[3] == "1";
            outcome.file = fields[4];
            outcome.cause = fields[5];
            outcomes.push_back(outcome);
        } else if (fields.size() == 2 && fields[0] == "end") {
            told_end_ = static_cast<ResultCode>(std::atoi(fields[1].c_str()));
        }
    }
    if (closed) {
        stop();
        ended = told_end_.value_or(Er_GENERAL);
    }
    return outcomes;
}

void SpoolWorker::stop() {
    if (!running()) {
        return;
    }
    ::kill(pid_, SIGTERM);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    ::close(from_);
    pid_ = -1;
    from_ = -1;
}
