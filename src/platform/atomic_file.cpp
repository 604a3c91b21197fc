/*
 * Writes files by way of hidden temporaries beside them, named with a prefix, the writer's pid and
 * a random suffix, and created exclusively. Each temporary is recorded in a fixed table so that a
 * signal handler can unlink it. AddWritten fills the temporary through a callback, copies over the
 * old file's permissions and fsyncs it. Commit then renames the temporaries over their targets.
 * Before anything is made, leftovers whose writer pid no longer runs are deleted, and those pids
 * are read back out of the file names.
 */
#include "platform/atomic_file.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// WriterOf accepts only suffixes of exactly this length.
constexpr int kSuffixLength = 6;

// The temporaries being written, where a signal handler can find them: fixed buffers, since a
// handler may neither allocate nor lock. A temporary that finds no free slot is still removed
// by the next write of its file once this process is gone.
struct TemporarySlot {
    // Filling keeps the signal handler from reading a path that is only half copied.
    enum State { Free, Filling, Named };
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};
TemporarySlot gTemporaries[256];

void RememberTemporary(const std::string& temporary) {
    // A path that does not fit together with its terminator is not recorded.
    if (temporary.size() >= PATH_MAX)
        return;
    for (TemporarySlot& slot : gTemporaries) {
        int expected = TemporarySlot::Free;
        // The exchange claims a free slot, so two threads never fill the same one.
        if (slot.state.compare_exchange_strong(expected, TemporarySlot::Filling)) {
            std::memcpy(slot.path, temporary.c_str(), temporary.size() + 1);
            slot.state = TemporarySlot::Named;
            return;
        }
    }
}

// Uses only unlink, signal and raise. Putting the default action back and raising again ends the
// process with the signal's usual status.
extern "C" void RemoveTemporariesAndEnd(int signal) {
    for (TemporarySlot& slot : gTemporaries)
        if (slot.state == TemporarySlot::Named)
            ::unlink(slot.path);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    // A bare "a.txt" gives ".", so the scan and the temporary use the working directory.
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// ".NAME." — what every temporary of `path` starts with; the writer's pid and a random suffix
// follow.
std::string TemporaryPrefix(const std::filesystem::path& path) {
    return "." + path.filename().string() + ".";
}

std::string RandomSuffix() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    // The minus 2 leaves out the terminating NUL, so indices run from 0 to 61 over 62 characters.
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string suffix;
    for (int i = 0; i < kSuffixLength; ++i)
        suffix += kLetters[pick(device)];
    return suffix;
}

// The pid in a temporary's name "PREFIX PID . SUFFIX", or 0 when the name is not one of ours.
pid_t WriterOf(const std::string& name, const std::string& prefix) {
    // For prefix ".a.bin." and name ".a.bin.1234.aB3xY9", rest is "1234.aB3xY9" with the dot at
    // index 4, and the result is pid 1234.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::string rest = name.substr(prefix.size());
    const auto dot = rest.find('.');
    // Allowing at most nine pid digits keeps stol within range.
    if (dot == std::string::npos || dot == 0 || dot > 9 || rest.size() - dot - 1 != kSuffixLength)
        return 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        const auto c = static_cast<unsigned char>(rest[i]);
        // Digits must come before the dot and letters or digits after it; the dot itself passes.
        if (i < dot ? !std::isdigit(c) : i > dot && !std::isalnum(c))
            return 0;
    }
    return static_cast<pid_t>(std::stol(rest.substr(0, dot)));
}

bool ProcessIsGone(pid_t pid) {
    // Only ESRCH counts as gone. A process that exists but cannot be signalled (EPERM) is treated
    // as alive.
    return ::kill(pid, 0) == -1 && errno == ESRCH;
}

// Creates a new temporary beside `path`. The kernel gives it 0666 less the process's umask, as
// for any new file, without our reading (and so briefly changing) the umask; a file that is
// being replaced passes its own permissions on to the temporary afterwards.
int CreateTemporary(const std::filesystem::path& path, std::string& temporary) {
    const std::string stem =
        (FolderOf(path) / (TemporaryPrefix(path) + std::to_string(::getpid()) + ".")).string();
    // A name collision (EEXIST) tries a new suffix. Any other error returns -1 at once with errno
    // set, and after 100 collisions errno stays EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem + RandomSuffix();
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            RememberTemporary(temporary);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes is given EIO, so callers always have a reason in errno.
            errno = written == 0 ? EIO : errno;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// A stream's buffer that writes to a file descriptor in large pieces.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    bool Failed() const { return failed_; }

protected:
    int_type overflow(int_type c) override {
        // The full buffer is written out first, then c goes into the now empty buffer.
        if (sync() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        // After one failure, later data is thrown away and every sync returns -1.
        if (!failed_ && !WriteAll(fd_, std::string_view(pbase(), pptr() - pbase())))
            failed_ = true;
        setp(buffer_, buffer_ + sizeof buffer_);
        return failed_ ? -1 : 0;
    }

private:
    int fd_;
    bool failed_ = false;
    char buffer_[1 << 16];
};

// Removes a temporary that will not be renamed.
void DiscardTemporary(const std::string& temporary) {
    ::unlink(temporary.c_str());
    ForgetTemporary(temporary);
}

} // namespace

// Frees only the first matching recorded slot; a path that was never recorded changes nothing.
void ForgetTemporary(const std::string& temporary) {
    for (TemporarySlot& slot : gTemporaries)
        if (slot.state == TemporarySlot::Named && temporary == slot.path) {
            slot.state = TemporarySlot::Free;
            return;
        }
}

bool MakeTemporaryFor(const std::filesystem::path& path, std::string& temporary,
                      std::string& error) {
    RemoveStaleTemporaries(path);
    const int fd = CreateTemporary(path, temporary);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    ::close(fd);
    return true;
}

void RemoveTemporariesOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the caller chose to ignore (nohup, a shell's background job) stays ignored.
        struct sigaction old {};
        // A handler is installed only when the current action is not SIG_IGN.
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

void RemoveStaleTemporaries(const std::filesystem::path& path) {
    const std::string prefix = TemporaryPrefix(path);
    std::error_code error;
    // If the folder cannot be listed, the error_code form leaves nothing to scan instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), error)) {
        const pid_t writer = WriterOf(entry.path().filename().string(), prefix);
        // This process's own temporaries are never removed here.
        if (writer > 0 && writer != ::getpid() && ProcessIsGone(writer))
            std::filesystem::remove(entry.path(), error);
    }
}

AtomicFiles::~AtomicFiles() {
    // A file that was committed has its temporary cleared, so only uncommitted ones are removed.
    for (const Pending& file : pending_)
        if (!file.temporary.empty())
            DiscardTemporary(file.temporary);
}

bool AtomicFiles::Add(const std::filesystem::path& path, std::string_view bytes,
                      std::string& error) {
    return AddWritten(
        path, [bytes](int fd) { return WriteAll(fd, bytes); }, error);
}

bool AtomicFiles::Add(const std::filesystem::path& path,
                      const std::function<bool(std::ostream&)>& write, std::string& error) {
    return AddWritten(
        path,
        [&write](int fd) {
            DescriptorBuffer buffer(fd);
            std::ostream out(&buffer);
            // Cleared first so that a false return from write without errno set becomes EIO.
            errno = 0;
            const bool written = write(out) && out.flush() && !buffer.Failed();
            if (!written && errno == 0)
                errno = EIO;
            return written;
        },
        error);
}

bool AtomicFiles::AddWritten(const std::filesystem::path& path,
                             const std::function<bool(int fd)>& write, std::string& error) {
    RemoveStaleTemporaries(path);
    struct stat old {};
    // The stat comes before the temporary exists; it tells whether a file is being replaced and
    // gives the mode to copy.
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) {
        error = "is a folder";
        return false;
    }
    std::string temporary;
    const int fd = CreateTemporary(path, temporary);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = false;
    try {
        ok = write(fd);
    } catch (...) {
        // Running out of memory half way leaves no temporary behind either.
        ::close(fd);
        DiscardTemporary(temporary);
        throw;
    }
    // fchmod and fsync both run before rename, so the name only points to complete data with the
    // old permissions.
    ok = ok && (!replacing || ::fchmod(fd, old.st_mode & 07777) == 0) && ::fsync(fd) == 0;
    // Saved before close, which may change errno.
    int failure = errno;
    // A failed close is reported only when nothing failed earlier.
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        DiscardTemporary(temporary);
        error = std::strerror(failure);
        return false;
    }
    pending_.push_back({path, temporary});
    return true;
}

bool AtomicFiles::Commit(std::string& error) {
    for (Pending& file : pending_) {
        // Stops at the first failure; temporaries not yet renamed stay pending and are removed by
        // the destructor.
        if (::rename(file.temporary.c_str(), file.path.c_str()) != 0) {
            error = file.path.string() + ": " + std::strerror(errno);
            return false;
        }
        ForgetTemporary(file.temporary);
        // Cleared so that the destructor skips it.
        file.temporary.clear();
    }
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    AtomicFiles file;
    std::string error;
    // Commit runs only after a successful Add; the error text is dropped.
    return file.Add(path, bytes, error) && file.Commit(error);
}
