/*
 * Tests WriteFileAtomically and AtomicFiles on real folders. A write goes through a temporary
 * beside its target, so a writer killed mid-write leaves the old contents plus a stray temporary,
 * which the next write removes. AtomicFiles stages files with Add and replaces them only on
 * Commit; dropped uncommitted, it leaves every target as it was. The umask and existing modes are
 * checked too.
 */
#include "platform/atomic_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Sorted, so listings compare regardless of the order the folder yields.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Only the permission bits; if stat fails, the zeroed struct gives 0.
mode_t Permissions(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// A writer that dies in the middle of its write: the file-size limit stops it with SIGXFSZ.
void WriteAndDie(const std::filesystem::path& path) {
    // The child gets no core file and a 4096-byte size limit, so writing 1 MiB kills it with
    // SIGXFSZ. _exit(0) is reached only if the write survives, which the parent's check then
    // rejects.
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0}, small{4096, 4096};
        setrlimit(RLIMIT_CORE, &noCore);
        setrlimit(RLIMIT_FSIZE, &small);
        WriteFileAtomically(path, std::string(1 << 20, 'x'));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was meant to die mid-write";
}

} // namespace

TEST(AtomicFile, TheNextWriteRemovesWhatDeadWritersLeftAndNothingElse) {
    TempDir dir;
    const auto path = dir / "show.shw";
    WriteText(path, "old");
    WriteAndDie(path);
    const auto firstLeft = Names(dir.Path());
    ASSERT_EQ(firstLeft.size(), 2u) << "the dead writer's temporary beside the file";
    WriteAndDie(path);
    const auto secondLeft = Names(dir.Path());
    ASSERT_EQ(secondLeft.size(), 2u) << "the second writer removed the first one's";
    EXPECT_NE(secondLeft, firstLeft);
    EXPECT_EQ(ReadText(path), "old");

    // Temporaries of writers that still run (this test, the program that started it), and
    // files that only look like temporaries, stay.
    const std::vector<std::string> others = {
        ".show.shw." + std::to_string(getpid()) + ".abc123",
        ".show.shw." + std::to_string(getppid()) + ".XyZ789",
        ".show.shw.backup",
        ".show.shw.1.toolong",
        ".show.shw.AbCdEf",
        ".other.shw.1.abcdef",
    };
    for (const std::string& name : others)
        WriteText(dir / name, "keep");
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    std::vector<std::string> expected = others;
    expected.push_back("show.shw");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.Path()), expected);
    EXPECT_EQ(ReadText(path), "new");
}

TEST(AtomicFile, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirPermissions) {
    TempDir dir;
    // Under umask 027 the new file gets 0640, and restoring the saved mask shows the writer left
    // 027 in place.
    const mode_t saved = umask(027);
    ASSERT_TRUE(WriteFileAtomically(dir / "new.set", "a"));
    EXPECT_EQ(Permissions(dir / "new.set"), 0640u);
    EXPECT_EQ(umask(saved), 027u) << "the writer leaves the umask alone";

    WriteText(dir / "private.set", "b");
    // Made 0600 after creation, so the replacement must copy the mode from the file it replaces.
    chmod((dir / "private.set").c_str(), 0600);
    ASSERT_TRUE(WriteFileAtomically(dir / "private.set", "c"));
    EXPECT_EQ(Permissions(dir / "private.set"), 0600u);
    EXPECT_EQ(ReadText(dir / "private.set"), "c");
}

TEST(AtomicFile, FilesAreReplacedTogetherOrNotAtAll) {
    TempDir dir;
    WriteText(dir / "a.set", "old a");
    std::filesystem::create_directory(dir / "b.shw");
    std::string error;
    {
        AtomicFiles files;
        ASSERT_TRUE(files.Add(dir / "a.set", "new a", error)) << error;
        EXPECT_FALSE(files.Add(dir / "b.shw", "new b", error));
        EXPECT_EQ(error, "is a folder");
        EXPECT_FALSE(files.Add(dir / "missing" / "c.set", "new c", error));
        EXPECT_EQ(error, "No such file or directory");
    }
    EXPECT_EQ(ReadText(dir / "a.set"), "old a");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.set", "b.shw"}));

    {
        AtomicFiles files;
        ASSERT_TRUE(files.Add(dir / "a.set", "new a", error));
        ASSERT_TRUE(files.Add(dir / "c.set", "new c", error));
        EXPECT_EQ(ReadText(dir / "a.set"), "old a") << "nothing lands before Commit";
        ASSERT_TRUE(files.Commit(error)) << error;
    }
    EXPECT_EQ(ReadText(dir / "a.set"), "new a");
    EXPECT_EQ(ReadText(dir / "c.set"), "new c");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.set", "b.shw", "c.set"}));
}
