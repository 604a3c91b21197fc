#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Files replaced together or not at all. Each one is first written whole to a hidden temporary
// file beside it (".NAME.PID.XXXXXX") and flushed to the disk; only when every one of them is
// complete does Commit rename them over their files. Anything not committed is removed when the
// object goes, so a failure anywhere leaves every destination as it was.
//
// A writer that is killed leaves its temporary behind; the next write of the same file removes
// such leftovers of processes that no longer run, and never a live writer's.
class AtomicFiles {
public:
    AtomicFiles() = default;
    AtomicFiles(const AtomicFiles&) = delete;
    AtomicFiles& operator=(const AtomicFiles&) = delete;
    ~AtomicFiles();

    // Writes the whole of `bytes` for `path`; false with `error` (the reason, without the path)
    // when the temporary cannot be made or written, or `path` is a folder.
    bool Add(const std::filesystem::path& path, std::string_view bytes, std::string& error);
    // The same for content written piece by piece into a stream, so that a large file is never
    // held whole in memory; `write` returns false when it could not make the content.
    bool Add(const std::filesystem::path& path, const std::function<bool(std::ostream&)>& write,
             std::string& error);
    // Renames every temporary over its file, in the order they were added.
    bool Commit(std::string& error);

private:
    // Makes the temporary and has `write` fill it through its file descriptor.
    bool AddWritten(const std::filesystem::path& path, const std::function<bool(int fd)>& write,
                    std::string& error);

    struct Pending {
        std::filesystem::path path;
        std::string temporary;
    };
    std::vector<Pending> pending_;
};

// One file through AtomicFiles: `path` is replaced only by a complete new file.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporaries that writers of `path` left behind when they died.
void RemoveStaleTemporaries(const std::filesystem::path& path);

// For a writer that fills a file by its path (FFmpeg's): makes an empty temporary for `path`,
// named and cleaned up as AtomicFiles' are, and gives its path; false with `error` (the
// reason) when it cannot. Hand it to ForgetTemporary once it is renamed or removed.
bool MakeTemporaryFor(const std::filesystem::path& path, std::string& temporary,
                      std::string& error);
void ForgetTemporary(const std::string& temporary);

// From now on SIGINT, SIGTERM and SIGHUP first remove the temporaries this process is writing,
// then end it as the signal would have: an interrupted command leaves no hidden files.
void RemoveTemporariesOnInterrupt();
