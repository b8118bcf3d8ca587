#include "dos_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "os_files.h"

namespace {

constexpr int DOS_END_OF_DATA = 0x1A;
constexpr std::uint8_t CR_LF[2] = {'\r', '\n'};

// Counts tm_year from 1900 and tm_mon from 0, hence the two additions. Clearing the lowest bit
// makes the second even: 59 becomes 58.
std::optional<DosDateTime> dos_date_time(std::time_t time) {
    std::tm local{};
    if (!os_local_time(time, local)) {
        return std::nullopt;
    }
    return DosDateTime{
        static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_mon + 1),
        static_cast<unsigned>(local.tm_mday),        static_cast<unsigned>(local.tm_hour),
        static_cast<unsigned>(local.tm_min),         static_cast<unsigned>(local.tm_sec) & ~1u,
    };
}

}  // namespace

// The device-full test comes first because it is left to the system layer; the switch sorts what
// remains. ENOTDIR counts as not found, since a path through something that is no directory leads
// to no file.
FileError file_error_from_errno(int error_number) {
    if (os_error_is_device_full(error_number)) {
        return FileError::device_full;
    }
    switch (error_number) {
        case 0:
            return FileError::none;
        case ENOENT:
        case ENOTDIR:
            return FileError::not_found;
        case EACCES:
        case EPERM:
        case EMFILE:
        case ENFILE:
        case EBADF:
        case EROFS:
            return FileError::access_denied;
        case EEXIST:
            return FileError::already_exists;
        default:
            return FileError::other;
    }
}

DosFile::DosFile(DosFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      faults_(other.faults_),
      binary_(other.binary_),
      at_end_(other.at_end_),
      error_(other.error_),
      system_error_(other.system_error_) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
    if (this != &other) {
        close();
        file_ = std::exchange(other.file_, nullptr);
        faults_ = other.faults_;
        binary_ = other.binary_;
        at_end_ = other.at_end_;
        error_ = other.error_;
        system_error_ = other.system_error_;
    }
    return *this;
}

DosFile::~DosFile() {
    close();
}

// Takes ownership of the stream. A null one means the open just before it failed, and errno still
// tells why; the caller must let nothing come between.
bool DosFile::adopt(std::FILE* file, bool binary) {
    if (file == nullptr) {
        note_failure();
        return false;
    }
    file_ = file;
    binary_ = binary;
    at_end_ = false;
    error_ = FileError::none;
    system_error_ = 0;
    return true;
}

void DosFile::note_failure() {
    system_error_ = errno;
    error_ = file_error_from_errno(errno);
}

bool DosFile::open(const std::string& path, Mode mode, bool binary) {
    close();
    // The stream itself is always binary: the DOS translation is done here, the same everywhere.
    return adopt(std::fopen(path.c_str(), mode == Mode::read ? "rb" : "wb"), binary);
}

bool DosFile::create_new(const std::string& path, bool binary) {
    close();
    return adopt(os_create_new(path, faults_), binary);
}

bool DosFile::open_for_overwrite(const std::string& path, bool binary) {
    close();
    return adopt(os_open_for_overwrite(path, faults_), binary);
}

int DosFile::getc() {
    // Once 0x1A has been met in text mode, at_end_ keeps later calls at EOF although the stream
    // may hold more bytes. rewind() lifts this.
    if (file_ == nullptr || at_end_) {
        return EOF;
    }
    const int c = std::fgetc(file_);
    if (c == EOF) {
        if (std::ferror(file_)) {
            note_failure();
        }
        return EOF;
    }
    if (binary_) {
        return c;
    }
    if (c == DOS_END_OF_DATA) {
        at_end_ = true;
        return EOF;
    }
    // Looks one byte ahead, for a CR vanishes only directly before LF. Any other byte is pushed
    // back for the next call: CR CR LF gives CR, then LF. A CR that ends the file is returned as
    // it is.
    if (c == '\r') {
        const int next = std::fgetc(file_);
        if (next == '\n') {
            return '\n';
        }
        if (next != EOF) {
            std::ungetc(next, file_);
        }
    }
    return c;
}

// A size of 0 or less leaves the buffer untouched; size 1 stores just the zero and returns false.
// CR LF takes one place, as getc() has already joined it. An error after some bytes still returns
// true, with those bytes.
bool DosFile::gets(char* buffer, int size) {
    if (size <= 0) {
        return false;
    }
    int stored = 0;
    while (stored < size - 1) {
        const int c = getc();
        if (c == EOF) {
            break;
        }
        buffer[stored++] = static_cast<char>(c);
        if (c == '\n') {
            break;
        }
    }
    buffer[stored] = '\0';
    return stored > 0;
}

bool DosFile::error() const {
    return file_ != nullptr && std::ferror(file_) != 0;
}

bool DosFile::rewind() {
    if (file_ == nullptr) {
        return false;
    }
    at_end_ = false;
    // fseek clears the end-of-file mark but not the error mark, so clearerr is needed for error()
    // to start afresh.
    std::clearerr(file_);
    return std::fseek(file_, 0, SEEK_SET) == 0;
}

std::optional<std::int64_t> DosFile::length() const {
    if (file_ == nullptr) {
        return std::nullopt;
    }
    const auto status = os_stream_status(file_);
    if (!status) {
        return std::nullopt;
    }
    return status->length;
}

std::optional<DosDateTime> DosFile::date_time() const {
    if (file_ == nullptr) {
        return std::nullopt;
    }
    const auto status = os_stream_status(file_);
    if (!status) {
        return std::nullopt;
    }
    return dos_date_time(status->last_write);
}

std::size_t DosFile::put(const std::uint8_t* bytes, std::size_t count) {
    const std::size_t written =
        file_operation_fails(faults_) ? 0 : std::fwrite(bytes, 1, count, file_);
    if (written != count) {
        note_failure();
    }
    return written;
}

std::size_t DosFile::write(const void* bytes, std::size_t count) {
    if (file_ == nullptr) {
        return 0;
    }
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    if (binary_) {
        return put(data, count);
    }
    std::size_t done = 0;
    // Writes the run up to the next LF, then CR LF in its place. For "ab\ncd" that is 2 bytes, CR
    // LF, which brings done to 3, then 2 more, giving 5. The result counts the caller's bytes, so
    // the added CR is left out.
    while (done < count) {
        const auto* line_feed =
            static_cast<const std::uint8_t*>(std::memchr(data + done, '\n', count - done));
        const std::size_t run = line_feed == nullptr
                                    ? count - done
                                    : static_cast<std::size_t>(line_feed - (data + done));
        const std::size_t written = put(data + done, run);
        done += written;
        // A short write ends the loop, as does a run with no LF after it, which was the last.
        if (written != run || line_feed == nullptr) {
            break;
        }
        if (put(CR_LF, sizeof CR_LF) != sizeof CR_LF) {
            break;
        }
        // The LF counts as done once both bytes of its pair are written.
        ++done;
    }
    return done;
}

bool DosFile::flush(bool to_disk) {
    if (file_ == nullptr) {
        return false;
    }
    if (file_operation_fails(faults_) || std::fflush(file_) != 0 || std::ferror(file_)) {
        note_failure();
        return false;
    }
    if (to_disk && !os_sync_stream(file_, faults_)) {
        note_failure();
        return false;
    }
    return true;
}

bool DosFile::truncate_here() {
    if (file_ == nullptr || !os_truncate_here(file_, faults_)) {
        note_failure();
        return false;
    }
    return true;
}

bool DosFile::take_attributes(const std::string& older) {
    if (file_ == nullptr || !os_take_attributes(file_, older, faults_)) {
        note_failure();
        return false;
    }
    return true;
}

bool DosFile::close() {
    if (file_ == nullptr) {
        return true;
    }
    bool written = std::ferror(file_) == 0;
    if (written && file_operation_fails(faults_)) {
        note_failure();
        written = false;
    }
    if (std::fclose(file_) != 0) {
        note_failure();
        written = false;
    }
    file_ = nullptr;
    at_end_ = false;
    return written;
}

std::optional<std::int64_t> file_length(const std::string& path) {
    const auto status = os_file_status(path);
    if (!status) {
        return std::nullopt;
    }
    return status->length;
}

std::optional<DosDateTime> file_date_time(const std::string& path) {
    const auto status = os_file_status(path);
    if (!status) {
        return std::nullopt;
    }
    return dos_date_time(status->last_write);
}

std::optional<FreeSpace> free_space(const std::string& directory) {
    return os_free_space(directory.empty() ? "." : directory);
}

bool remove_file(const std::string& path) {
    return std::remove(path.c_str()) == 0;
}

bool rename_file(const std::string& from, const std::string& to, FileFaults* faults) {
    return os_rename(from, to, faults);
}
