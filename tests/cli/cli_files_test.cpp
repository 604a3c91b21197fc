// How kestrel-cli treats the files it reads and writes: stored paths kept, damage refused (or
// salvaged on request), outputs replaced all together or not at all, and running out of memory.

#include "cli_support.h"

#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using nlohmann::json;

// Splits v into four bytes, least significant first; 0x01020304 gives 04 03 02 01.
std::string Le32(uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// One 188-byte panel record of a .set file: a floor tile with a picture.
std::string PanelRecord(float eastWest, const std::string& picture) {
    // The record adds up as 4 bytes for the leading 255, 48 for twelve floats, 1 zero byte, 129
    // for the picture, then 2 and 4, making 188.
    std::string bytes = Le32(255);
    for (int axis = 0; axis < 3; ++axis)
        for (int corner = 0; corner < 4; ++corner) {
            // Only the first axis varies: corner k gets eastWest + k, so 1 gives 1, 2, 3, 4, and a
            // NaN makes all four NaN. The other axes stay zero.
            const float value = axis == 0 ? eastWest + static_cast<float>(corner) : 0.0f;
            uint32_t bits;
            // memcpy takes the float's bit pattern unconverted, so it can be written through Le32.
            std::memcpy(&bits, &value, 4);
            bytes += Le32(bits);
        }
    bytes += '\0';
    // The picture must be at most 129 bytes for the padding count to stay in range.
    bytes += picture + std::string(129 - picture.size(), '\0');
    bytes += std::string("\xff\xff", 2) + Le32(0xFFFFFFFF);
    return bytes;
}

// Children default to an empty array, so every scene carries the key.
json Scene(const std::string& label, int start, int end, json children = json::array()) {
    return {{"kind", "Scene"},
            {"label", label},
            {"start", start},
            {"end", end},
            {"children", std::move(children)}};
}

// Each child ends at frame 300 and stores the file string as given, whether or not it exists.
json Child(const char* kind, const std::string& label, const std::string& file) {
    return {{"kind", kind}, {"label", label}, {"end", 300}, {"file", file}};
}

// Wraps the scenes in the top-level format and version fields and returns the text WriteText
// takes.
std::string Show(json scenes) {
    return json{{"format", "kestrel-show"}, {"version", 1}, {"scenes", std::move(scenes)}}.dump();
}

// Collects, in sorted order, each path reported after the missing-file marker, so a path reported
// twice appears twice. A last line with no newline is taken to the end, since npos minus at
// reaches past it.
std::vector<std::string> MissingFiles(const std::string& err) {
    std::vector<std::string> files;
    const std::string marker = "kestrel-cli: missing file, kept as is: ";
    // at moves past the marker before the next find, so one marker is never matched twice.
    for (size_t at = err.find(marker); at != std::string::npos; at = err.find(marker, at)) {
        at += marker.size();
        files.push_back(err.substr(at, err.find('\n', at) - at));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Runs kestrel-cli with its address space limited to `limit` bytes.
CommandResult CliWithMemory(const std::vector<std::string>& args, rlim_t limit,
                            const TempDir& dir) {
    const auto out = dir / "limited.out", err = dir / "limited.err";
    // Forking confines the limit to the child. RLIMIT_AS caps its whole address space, with soft
    // and hard limits equal, so it cannot be raised from inside.
    const pid_t child = fork();
    if (child == 0) {
        const rlimit space{limit, limit};
        setrlimit(RLIMIT_AS, &space);
        // Output goes to files in dir, truncated each run, which the parent reads after waitpid.
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        // argv[0] is the program path and the array ends with nullptr as execv requires. The
        // const_cast only fits execv's char* parameter.
        std::vector<char*> argv{const_cast<char*>(KESTREL_CLI)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(KESTREL_CLI, argv.data());
        // Reached only if execv failed; _exit skips the copied process's atexit handlers and stdio
        // buffers.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    CommandResult result;
    // A death by signal becomes 128 plus its number, as shells report it; SIGSEGV (11) gives 139,
    // so a crash cannot pass as exit code 1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadText(out);
    result.err = ReadText(err);
    return result;
}

} // namespace

TEST_F(CliTest, ConvertKeepsEveryStoredPathByteForByte) {
    // Files of a show made on another machine; one picture was copied beside each copy of the
    // show.
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    // found.png sits beside each show, so C:\Pics\found.png is not reported missing, yet its
    // stored path must still come through unchanged.
    for (const char* folder : {".", "a", "b"})
        WriteText(dir / folder / "found.png", "a picture");
    // Sorted to match MissingFiles; hero.bmp appears once although two children use it.
    const std::vector<std::string> missing = {"/nowhere/walk.avi", "C:\\Pics\\brick.bmp",
                                              "C:\\Shows\\hero.bmp", "C:\\Shows\\room.set",
                                              "relative/song.wav"};
    json first = Scene("SCENE 1", 0, 300,
                       {Child("Actor", "hero", "C:\\Shows\\hero.bmp"),
                        Child("Actor", "found", "C:\\Pics\\found.png"),
                        Child("Actor", "walker", "/nowhere/walk.avi"),
                        Child("Sound", "song", "relative/song.wav"),
                        Child("Actor", "hero again", "C:\\Shows\\hero.bmp")});
    first["file"] = "C:\\Shows\\room.set";
    json second = Scene("SCENE 2", 300, 600);
    second["set"] = {{"panels", {{{"picture", "C:\\Pics\\brick.bmp"}}}}};
    WriteText(dir / "in.json", Show({first, second}));

    // Every path in a dump, but that of the second scene's set, which had no file.
    auto filesOf = [](const std::string& dumped) {
        std::vector<std::string> files;
        json show = json::parse(dumped);
        // The second scene's set path is blanked because each conversion gives it a new one in the
        // output folder, checked separately in the loop.
        show["scenes"][1]["file"] = "";
        for (const json& scene : show["scenes"]) {
            files.push_back(scene["file"]);
            for (const json& child : scene["children"])
                files.push_back(child["file"]);
            if (scene.contains("set"))
                for (const json& panel : scene["set"]["panels"])
                    files.push_back(panel["picture"]);
        }
        return files;
    };
    const auto original = Cli({"dump", (dir / "in.json").string(), "--profile", profile});
    ASSERT_EQ(original.exitCode, 0) << original.err;
    EXPECT_EQ(MissingFiles(original.err), missing);
    // The expected paths come from the program's own dump of the JSON input, not from the text
    // written above.
    const std::vector<std::string> expected = filesOf(original.out);

    // JSON -> .shw -> .shw (from another folder) -> JSON: the paths come through unchanged.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {(dir / "in.json").string(), (dir / "a" / "show.shw").string()},
        {(dir / "a" / "show.shw").string(), (dir / "b" / "show.shw").string()},
        {(dir / "b" / "show.shw").string(), (dir / "b" / "show.json").string()},
    };
    // Each step reads the previous step's output, and the second reads from another folder, so a
    // path stored relative to the show's folder would change there.
    for (const auto& [in, out] : steps) {
        const auto converted = Cli({"convert", in, out, "--profile", profile});
        ASSERT_EQ(converted.exitCode, 0) << converted.err;
        EXPECT_EQ(MissingFiles(converted.err), missing) << in << ": each named once";
        const auto dumped = Cli({"dump", out, "--profile", profile});
        ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
        EXPECT_EQ(filesOf(dumped.out), expected) << out;
        // Only the set that had no file is given one, in the output's folder.
        EXPECT_EQ(json::parse(dumped.out)["scenes"][1]["file"],
                  (std::filesystem::path(out).parent_path() / "show-SCENE_2.set").string());
    }
    // The .shw stores these paths followed by a zero byte, so finding path plus '\0' shows each
    // was kept in its original form.
    const std::string stored = ReadText(dir / "b" / "show.shw");
    for (const char* path : {"C:\\Shows\\hero.bmp", "C:\\Pics\\found.png", "C:\\Shows\\room.set"})
        EXPECT_NE(stored.find(std::string(path) + '\0'), std::string::npos) << path;
}

TEST_F(CliTest, DamagedInputFailsEveryVerbAndWritesNothing) {
    // A good show of two scenes, stored as .shw.
    json first = Scene("SCENE 1", 0, 300, {Child("Actor", "dog", "")});
    json second = Scene("SCENE 2", 300, 600, {Child("Actor", "cat", "")});
    WriteText(dir / "good.json", Show({first, second}));
    const auto made = Cli({"convert", (dir / "good.json").string(), (dir / "good.shw").string(),
                           "--profile", profile});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string good = ReadText(dir / "good.shw");

    // Two thirds of the file, so reading stops partway through.
    WriteText(dir / "cut.shw", good.substr(0, good.size() * 2 / 3));
    std::string badVersion = good;
    // The byte seven before the second scene's label is set to 9, which the expected message
    // reports as an unknown version.
    badVersion[good.find("SCENE 2") - 7] = 9;
    WriteText(dir / "version.shw", badVersion);
    // Shows naming set files with impossible panels: a NaN corner, and noise.
    WriteText(dir / "nan.set", "\x03" + PanelRecord(1, "wall.png") +
                                   PanelRecord(std::numeric_limits<float>::quiet_NaN(), ""));
    std::string noise = "\x03";
    // A fixed-seed linear congruential generator fills 21 records after the first byte, the same
    // each run. It takes the top byte because low bits of such generators repeat in short cycles.
    for (uint32_t seed = 7; noise.size() < 1 + 188 * 21;) {
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>(seed >> 24);
    }
    WriteText(dir / "x.set", noise);
    for (const char* set : {"nan", "x"}) {
        json scene = Scene("SCENE 1", 0, 300);
        scene["file"] = (dir / (std::string(set) + ".set")).string();
        WriteText(dir / (std::string(set) + "-set.json"), Show({scene}));
    }

    struct Input {
        std::string show;
        std::string damaged; // the file named in the message
        std::string what;
    };
    const std::vector<Input> inputs = {
        {"cut.shw", "cut.shw", "damaged at byte"},
        {"version.shw", "version.shw", "has an unknown version 9"},
        {"nan-set.json", "nan.set",
         "damaged set file: panel 2 (byte 189) has corners that are not"},
        {"x-set.json", "x.set", "damaged set file: panel 1 (byte 1) has"},
    };
    const std::string out = (dir / "out").string();
    // "IN" marks where convert takes the input; every other verb gets it right after the verb
    // name.
    const std::vector<std::vector<std::string>> verbs = {
        {"dump"},
        {"eval", "--frame", "0"},
        {"convert", "IN", out + ".json"},
        {"convert", "IN", out + ".shw"},
        {"render", "--frame", "0", "--size", "8x8", "-o", out + ".png"},
        {"plan", "--frame", "0", "--size", "8x8", "-o", out + ".png"},
    };
    // One snapshot serves every run, since no verb may leave anything behind.
    const auto before = FolderContents(dir.Path());
    for (const Input& input : inputs)
        for (std::vector<std::string> args : verbs) {
            const std::string in = (dir / input.show).string();
            if (args.size() > 1 && args[1] == "IN")
                args[1] = in;
            else
                args.insert(args.begin() + 1, in);
            args.insert(args.end(), {"--profile", profile});
            const auto result = Cli(args);
            const std::string label = args[0] + " " + input.show;
            EXPECT_EQ(result.exitCode, 1) << label;
            EXPECT_EQ(result.out, "") << label;
            EXPECT_EQ(LineCount(result.err), 1) << label << ": " << result.err;
            // The message must start with the damaged file itself, nan.set rather than
            // nan-set.json, which names it.
            EXPECT_EQ(result.err.rfind("kestrel-cli: " + (dir / input.damaged).string() + ": ", 0),
                      0u)
                << label << ": " << result.err;
            EXPECT_NE(result.err.find(input.what), std::string::npos)
                << label << ": " << result.err;
            EXPECT_EQ(FolderContents(dir.Path()), before) << label;
        }

    // --salvage keeps what was read before the damage and says what was lost.
    const auto cut = Cli(
        {"convert", (dir / "cut.shw").string(), out + ".json", "--salvage", "--profile", profile});
    ASSERT_EQ(cut.exitCode, 0) << cut.err;
    EXPECT_NE(cut.err.find("kept what could be read (--salvage)"), std::string::npos) << cut.err;
    EXPECT_NE(cut.err.find("the last "), std::string::npos) << cut.err;
    const json salvaged = json::parse(ReadText(out + ".json"));
    ASSERT_GE(salvaged["scenes"].size(), 1u);
    EXPECT_EQ(salvaged["scenes"][0]["children"][4]["label"], "dog");

    const auto set = Cli({"convert", (dir / "nan-set.json").string(), out + ".shw", "--salvage",
                          "--profile", profile});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    // One panel is kept and 188 bytes are lost: the NaN record is the second of two, so exactly
    // one record's length goes.
    EXPECT_NE(set.err.find("kept the 1 panels before it, lost the last 188 bytes (--salvage)"),
              std::string::npos)
        << set.err;
    // 1 + 2 * 188 = 377 bytes, the size written above, so salvage read the set without rewriting
    // it.
    EXPECT_EQ(ReadText(dir / "nan.set").size(), 1 + 2 * 188u) << "the damaged set is not touched";
    const auto dumped = Cli({"dump", out + ".shw", "--profile", profile});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    EXPECT_EQ(json::parse(dumped.out)["scenes"][0]["set"]["panels"].size(), 1u);
}

TEST_F(CliTest, AFailedConvertLeavesTheOutputFolderAsItWas) {
    // Two scenes whose sets go to a.set and b.set beside the show.
    json first = Scene("SCENE 1", 0, 300);
    first["file"] = "a.set";
    first["set"] = {{"panels", {{{"color", 1}}}}};
    json second = Scene("SCENE 2", 300, 600);
    second["file"] = "b.set";
    second["set"] = {{"panels", {{{"color", 2}}, {{"color", 3}}}}};
    const std::string in = (dir / "in.json").string();
    WriteText(in, Show({first, second}));
    // Two bytes only, so reading the input fails at once.
    WriteText(dir / "cut.shw", "\x03\x01");

    // Old files stand at each output name, so any partial or replaced write shows up in
    // FolderContents.
    const auto out = dir / "out";
    std::filesystem::create_directories(out);
    WriteText(out / "a.set", "old a");
    WriteText(out / "b.set", "old b");
    WriteText(out / "show.shw", "old show");

    struct Case {
        const char* what;
        std::string in;
        std::filesystem::path out;
        std::function<void()> arrange;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"output is a folder", in, out / "folder.shw",
         [&] { std::filesystem::create_directory(out / "folder.shw"); },
         (out / "folder.shw").string() + ": Couldn't write file (is a folder)"},
        {"a set file cannot be written", in, out / "show.shw",
         [&] {
             // b.set becomes a folder, so the second set cannot be written after a.set could have
             // been. The unchanged listing shows a.set was not replaced either.
             std::filesystem::remove(out / "b.set");
             std::filesystem::create_directory(out / "b.set");
         },
         (out / "b.set").string() + ": Couldn't write SET file (is a folder)"},
        {"output folder missing", in, dir / "nowhere" / "show.shw", [] {},
         (dir / "nowhere" / "a.set").string() +
             ": Couldn't write SET file (No such file or directory)"},
        {"damaged input", (dir / "cut.shw").string(), out / "show.shw", [] {}, "cut.shw: "},
    };
    for (const Case& c : cases) {
        // Arrangements accumulate: folder.shw and the b.set folder stay for later cases. The
        // snapshot is taken after arranging.
        c.arrange();
        const auto before = FolderContents(out);
        const auto result = Cli({"convert", c.in, c.out.string(), "--profile", profile});
        EXPECT_EQ(result.exitCode, 1) << c.what;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << ": " << result.err;
        EXPECT_EQ(result.err.find("set written"), std::string::npos) << c.what;
        EXPECT_EQ(LineCount(result.err), 1) << c.what << ": " << result.err;
        EXPECT_EQ(FolderContents(out), before) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir / "nowhere")) << c.what;
    }

    // Removing the empty b.set folder lets the set be written as a file again.
    std::filesystem::remove(out / "b.set");
    const auto done = Cli({"convert", in, (out / "show.shw").string(), "--profile", profile});
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.err, "kestrel-cli: SCENE 1: set written to " + (out / "a.set").string() +
                            "\nkestrel-cli: SCENE 2: set written to " + (out / "b.set").string() +
                            "\n");
    // One panel gives 1 + 188 = 189 bytes and two give 377, as in PanelRecord's layout.
    EXPECT_EQ(ReadText(out / "a.set").size(), 1 + 188u);
    EXPECT_EQ(ReadText(out / "b.set").size(), 1 + 2 * 188u);
    EXPECT_EQ(FolderContents(out).size(), 4u) << "the show, two sets, folder.shw; no temporaries";
}

TEST_F(CliTest, RunningOutOfMemoryIsAnErrorNotACrash) {
    const std::string small = (dir / "small.json").string();
    WriteText(small, TwoKeyShow(false));
    // The least address space in which the program starts and reads a small show.
    rlim_t low = 16 << 20, high = rlim_t{4} << 30;
    // With no passing upper end the search means nothing, so the test is skipped.
    if (CliWithMemory({"dump", small, "--profile", profile}, high, dir).exitCode != 0)
        GTEST_SKIP() << "the program does not run in 4 GB of address space (a sanitizer build)";
    while (high - low > (4 << 20)) {
        const rlim_t middle = low + (high - low) / 2;
        (CliWithMemory({"dump", small, "--profile", profile}, middle, dir).exitCode == 0 ? high
                                                                                         : low) =
            middle;
    }
    // A show file larger than what is left: reading it cannot get the memory.
    const auto big = dir / "big.shw";
    // One byte then zeros to 96 MiB, since resize_file pads the file with zeros.
    WriteText(big, "\x03");
    std::filesystem::resize_file(big, 96 << 20);
    // 32 MiB above the found minimum is room to start but less than the 96 MiB a whole read of the
    // file needs.
    const rlim_t limit = high + (32 << 20);
    const std::string out = (dir / "out.json").string();
    for (const std::vector<std::string>& args : {std::vector<std::string>{"dump", big.string()},
                                                 {"convert", big.string(), out},
                                                 {"eval", big.string(), "--frame", "0"}}) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--profile", profile});
        const auto result = CliWithMemory(all, limit, dir);
        EXPECT_EQ(result.exitCode, 1) << args[0] << ": " << result.err;
        // The whole of stderr must be this one line; a crash would instead show as 128 plus the
        // signal in exitCode.
        EXPECT_EQ(result.err, "kestrel-cli: " + args[0] + ": not enough memory\n");
        EXPECT_EQ(result.out, "") << args[0];
        // Only convert names out; checking after every verb also catches a stray write by the
        // others.
        EXPECT_FALSE(std::filesystem::exists(out)) << args[0];
    }
}
