// kestrel-cli script: scripts converted between RTF and plain text by extension.

#include "cli_support.h"

namespace {

// The fixture's temporary folder holds every input and output, so the before-and-after folder
// snapshots below cover all files a run could touch.
class CliScriptTest : public CliTest {};

TEST_F(CliScriptTest, ConvertsBothWays) {
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Caf\\u233\\'e9 {\\b bold}"
                            "\\par\\par Col1\\tab Col2\\par}";
    WriteText(dir / "in.RTF", rtf);
    const CommandResult toText =
        Cli({"script", (dir / "in.RTF").string(), "-o", (dir / "out.txt").string()});
    ASSERT_EQ(toText.exitCode, 0) << toText.err;
    EXPECT_EQ(ReadText(dir / "out.txt"), "Café bold\n\nCol1\tCol2\n");

    WriteText(dir / "old.txt", "Caf\xE9 \x93quoted\x94\r\nline two\r\n");
    const CommandResult toRtf =
        Cli({"script", (dir / "old.txt").string(), "-o", (dir / "new.rtf").string()});
    ASSERT_EQ(toRtf.exitCode, 0) << toRtf.err;
    const std::string written = ReadText(dir / "new.rtf");
    EXPECT_NE(
        written.find("Caf\\u233\\'e9 \\u8220\\'93quoted\\u8221\\'94\\par\n\\pard line two\\par"),
        std::string::npos)
        << written;
    // Converting the written RTF back gives UTF-8 with LF line ends. The characters survive the
    // round trip, but the CRLF and the code page do not.
    EXPECT_EQ(
        Cli({"script", (dir / "new.rtf").string(), "-o", (dir / "back.txt").string()}).exitCode, 0);
    EXPECT_EQ(ReadText(dir / "back.txt"), "Café “quoted”\nline two\n");
}

// Each case must fail with one stderr line and leave the folder exactly as it was, so an existing
// output is not overwritten and a new one is not created. 131073 is one character past the limit
// the message names.
TEST_F(CliScriptTest, RefusesDamageAndWritesNothing) {
    WriteText(dir / "cut.rtf", "{\\rtf1 {\\b bold} and");
    WriteText(dir / "kept.txt", "the old output");
    WriteText(dir / "long.txt", std::string(131073, 'x'));
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"cut.rtf", "kept.txt",
         "kestrel-cli: script: " + (dir / "cut.rtf").string() +
             " is damaged RTF at byte 20: the file ends inside a group (cut off?)\n"},
        {"cut.rtf", "new.txt", "is damaged RTF at byte 20"},
        {"long.txt", "kept.txt", "has 131073 characters; a script holds at most 131072\n"},
        {"missing.txt", "kept.txt", "cannot be opened: No such file or directory\n"},
    };
    for (const auto& [in, out, message] : cases) {
        const auto before = FolderContents(dir.Path());
        const CommandResult result =
            Cli({"script", (dir / in).string(), "-o", (dir / out).string()});
        EXPECT_NE(result.exitCode, 0) << in;
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        EXPECT_EQ(LineCount(result.err), 1) << result.err;
        EXPECT_EQ(FolderContents(dir.Path()), before) << in << " changed no file";
    }
}

TEST_F(CliScriptTest, HelpAndArguments) {
    const CommandResult help = Cli({"script", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: kestrel-cli script IN -o OUT"), std::string::npos);
    EXPECT_NE(Cli({"--help"}).out.find("  script "), std::string::npos);
    // Each of these arguments gives the same message: a missing -o, a missing input, or two
    // inputs.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"script", "in.txt"},
                                                 {"script", "-o", "out.txt"},
                                                 {"script", "a.txt", "b.txt", "-o", "c.txt"}}) {
        const CommandResult result = Cli(args);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_EQ(result.err, "kestrel-cli: script: give one script and -o OUT; see --help\n");
    }
}

} // namespace
