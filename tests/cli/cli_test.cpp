/*
 * Runs kestrel-cli as a separate process for the timecode, render, plan, eval, dump, convert and
 * texture verbs, checking the exit code, stdout and a one-line error on stderr. Each test writes
 * its inputs into the fixture's temporary folder, often a show built by TwoKeyShow, and most runs
 * pass the fixture's settings path with --profile. Round-trip tests chain the verbs: dump prints a
 * show as normalised JSON, convert writes JSON or a .shw show file, and comparing the two results
 * shows whether anything was lost. Failing commands must also leave no output file behind.
 */
#include "cli_support.h"

TEST_F(CliTest, Timecode) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Worked cases: 2832 frames at 30 per second is 94 s and 12 frames, giving 00:01:34:12, and a
    // rate of 3000 must give the same. At 29.97, frame 1800 reads 00:01:00:02 because drop-frame
    // numbering skips labels 00 and 01 at the start of each minute not divisible by ten. With
    // --short, -45 is expected as 00:01.15, the 1 s and 15 frames that 45 frames make at 30 per
    // second.
    const std::vector<Case> cases = {
        {{"--rate", "30", "--format", "2832"}, "00:01:34:12\n"},
        {{"--rate", "3000", "--format", "2832"}, "00:01:34:12\n"},
        {{"--rate", "29.97", "--format", "1800"}, "00:01:00:02\n"},
        {{"--rate", "3000", "--format", "-45", "--short"}, "00:01.15\n"},
        {{"--rate", "25", "--parse", "1:00:00:00"}, "90000\n"},
        {{"--rate", "30", "--parse", "+10", "--old", "100"}, "110\n"},
        {{"--rate", "30", "--parse", "-10", "--old", "100"}, "90\n"},
        {{"--rate", "30", "--parse", "123"}, "53\n"},
        {{"--rate", "30", "--parse", "01.02.03.04"}, "111694\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"timecode"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = Cli(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // Every case puts the rate and the value at args[1] and args[3], so the failure note can
        // name both.
        EXPECT_EQ(result.out, c.out) << c.args[1] << " " << c.args[3];
    }
    // Each mistake is named, with what would be right.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"--format", "1"}, "--rate needs a frame rate"},
        {{"--rate", "x", "--format", "1"}, "--rate needs a frame rate"},
        {{"--rate", "30"}, "give one of --format N or --parse TEXT"},
        {{"--rate", "30", "--format", "1.5"}, "--format needs a whole frame number"},
        {{"--rate", "30", "--bogus"}, "unknown option --bogus"},
        {{"--rate", "30", "--parse", "abc"}, "--parse \"abc\" has no digits"},
        {{"--rate", "30", "--parse", ""}, "--parse \"\" has no digits"},
        {{"--rate", "30", "--parse", "+"}, "--parse \"+\" has no digits"},
        {{"--rate", "30", "--parse", "1:2:3:4:5"},
         "--parse \"1:2:3:4:5\" has 5 fields; a timecode has at most four (hh:mm:ss:ff)"},
        {{"--rate", "30", "--parse", "12345678901"}, "has 6 fields"},
    };
    // Eleven bare digits split into six pairs from the right, which is more than the four fields a
    // timecode allows. That is why the last case expects "has 6 fields".
    for (const auto& [args, message] : bad) {
        std::vector<std::string> all = {"timecode"};
        all.insert(all.end(), args.begin(), args.end());
        const auto result = Cli(all);
        EXPECT_NE(result.exitCode, 0) << message;
        EXPECT_EQ(result.out, "") << message;
        // rfind at position 0 can only match at the very start, so this checks that the message
        // begins with the program and verb names. The one-line and empty-stdout checks around it
        // hold for every mistake.
        EXPECT_EQ(result.err.rfind("kestrel-cli: timecode: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        EXPECT_EQ(LineCount(result.err), 1) << result.err;
    }
}

TEST_F(CliTest, FrameVerbsNameTheArgumentThatIsWrong) {
    const auto show = dir / "show.json";
    WriteText(show, TwoKeyShow(false));
    const std::string out = (dir / "out.png").string();
    // Every --size fault gives this same range text after the echoed value: zero, too large,
    // negative, or missing the x.
    const std::string range = "give WxH, width and height whole numbers from 1 to 8192";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--frame", "0", "--size", "0x0", "-o", out}, "--size 0x0: " + range},
        {{"--frame", "0", "--size", "100000x100000", "-o", out}, "--size 100000x100000: " + range},
        {{"--frame", "0", "--size", "8193x10", "-o", out}, "--size 8193x10: " + range},
        {{"--frame", "0", "--size", "-4x4", "-o", out}, "--size -4x4: " + range},
        {{"--frame", "0", "--size", "640", "-o", out}, "--size 640: " + range},
        {{"--frame", "0", "-o", out}, "give --size WxH; see --help"},
        {{"--frame", "ten", "--size", "8x8", "-o", out}, "--frame ten: not a whole frame number"},
        {{"--size", "8x8", "-o", out}, "give --frame N; see --help"},
        {{"--frame", "0", "--size", "8x8"}, "give -o OUT.png; see --help"},
    };
    // Both verbs are expected to share the same argument checks and wording, so one table serves
    // render and plan. The whole stderr is compared, including the verb and the final newline.
    // out.png must never appear, even though most cases give a valid -o.
    for (const char* verb : {"render", "plan"})
        for (const auto& [args, message] : cases) {
            std::vector<std::string> all = {verb, show.string()};
            all.insert(all.end(), args.begin(), args.end());
            const auto result = Cli(all);
            EXPECT_NE(result.exitCode, 0) << verb << " " << message;
            EXPECT_EQ(result.err, "kestrel-cli: " + std::string(verb) + ": " + message + "\n");
            EXPECT_FALSE(std::filesystem::exists(out));
        }
}

TEST_F(CliTest, EvalGivesTheWorkedExampleOnBothPaths) {
    // The actor is keyed 0 to 100 over frames 0 to 100. At frame 50 the expected first channel is
    // 50 on a straight path and 37.5 otherwise.
    for (const auto& [straight, expected] : {std::pair{false, 37.5}, std::pair{true, 50.0}}) {
        const auto show = dir / "show.json";
        WriteText(show, TwoKeyShow(straight));
        const auto result = Cli({"eval", show.string(), "--frame", "50", "--profile", profile});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto states = nlohmann::json::parse(result.out);
        EXPECT_EQ(states["scene"], "SCENE 1");
        // Index 5 is the actor, after the scene and the four cameras.
        ASSERT_EQ(states["states"].size(), 6u) << "scene, four cameras added, the actor";
        EXPECT_EQ(states["states"][5]["label"], "ball");
        EXPECT_EQ(states["states"][5]["channels"][0], expected);
    }
    // Frame 900 lies past the scene's end at 300, so eval still exits 0 but reports a null scene.
    const auto outside =
        Cli({"eval", (dir / "show.json").string(), "--frame", "900", "--profile", profile});
    ASSERT_EQ(outside.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(outside.out)["scene"], nullptr);
}

TEST_F(CliTest, DumpAndConvertKeepTheShow) {
    const auto in = dir / "in.json";
    const auto out = dir / "out.json";
    WriteText(in, TwoKeyShow(false));
    // convert to a .json path must write exactly the text dump prints. So the input and the
    // converted file dump identically, and the file equals that output.
    const auto converted = Cli({"convert", in.string(), out.string(), "--profile", profile});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const auto first = Cli({"dump", in.string(), "--profile", profile});
    const auto second = Cli({"dump", out.string(), "--profile", profile});
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(ReadText(out), first.out);
    // The settings path inside the temporary folder is never created by these read-only runs.
    EXPECT_FALSE(std::filesystem::exists(profile)) << "reading a show writes no settings";
}

TEST_F(CliTest, JsonToShowFileAndBackGivesTheSameJson) {
    // A show as dump writes it: its set lives in a .set file beside the show.
    const std::string set = (dir / "room.set").string();
    // One panel in the form dump writes it. Both panels are this same one, and with two panels the
    // set file below is expected to be 1 + 2 * 188 = 377 bytes.
    nlohmann::json panel = {{"color", 255},
                            {"x", {-0.24, 0.24, 0.24, -0.24}},
                            {"y", {0.48, 0.48, 0, 0}},
                            {"z", {0, 0, 0, 0}},
                            {"selected", 0},
                            {"picture", ""},
                            {"textureRef", -1},
                            {"keyColor", -1}};
    nlohmann::json show = nlohmann::json::parse(TwoKeyShow(false));
    show["captions"] = {"00:00:01:00First caption"};
    show["scenes"][0]["file"] = set;
    show["scenes"][0]["set"] = {{"name", set}, {"panels", {panel, panel}}};
    WriteText(dir / "in.json", show.dump());
    // The hand-written JSON is normalised through dump first. The final comparison is then between
    // two dump outputs rather than against the test's own spelling.
    const auto normalised = Cli({"dump", (dir / "in.json").string(), "--profile", profile});
    ASSERT_EQ(normalised.exitCode, 0) << normalised.err;
    WriteText(dir / "start.json", normalised.out);

    const auto shw = (dir / "show.shw").string();
    const auto converted =
        Cli({"convert", (dir / "start.json").string(), shw, "--profile", profile});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    // Nothing goes to stderr when the scene already names its set file. The inline-set test below
    // shows the note printed when convert has to create one.
    EXPECT_EQ(converted.err, "") << "the set file stays where the show names it";
    EXPECT_EQ(std::filesystem::file_size(set), 1 + 2 * 188u);
    const auto back = Cli({"dump", shw, "--profile", profile});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.out, normalised.out);
}

TEST_F(CliTest, WhatDumpWritesConvertReadsBackToTheSameShowFile) {
    // What JSON has no plain spelling for: channels that are not numbers, a kind outside the
    // named six, a label in the old code page, captions with a lone CR or longer than 4096 bytes;
    // and flag bits no part of the program uses today.
    nlohmann::json odd = {
        {"kind", 3},
        {"flags", 0xFFFE},
        {"label", "Caf\u00e9"},
        {"end", 300},
        {"otherKindBits", 1 << 20},
        {"keys",
         {{{"frame", 0},
           {"channels",
            {"NaN", "Infinity", "-Infinity", -0.0, 3.40282347e+38, 1.5, 0, 0, 0, 0, 0, 0}}}}}};
    nlohmann::json scene = {{"kind", "Scene"}, {"end", 300}, {"children", {odd}}};
    nlohmann::json show = {{"captions", {"a\rb", std::string(5000, 'c'), "\r"}},
                           {"scenes", {scene}}};
    WriteText(dir / "in.json", show.dump());
    const std::string first = (dir / "first.shw").string(), second = (dir / "second.shw").string();
    ASSERT_EQ(Cli({"convert", (dir / "in.json").string(), first, "--profile", profile}).exitCode,
              0);
    const auto dumped = Cli({"dump", first, "--profile", profile});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    WriteText(dir / "dumped.json", dumped.out);
    const auto back =
        Cli({"convert", (dir / "dumped.json").string(), second, "--profile", profile});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    // Converting dump's output again gives a byte-identical show file, so every odd value survived
    // the JSON step.
    EXPECT_EQ(ReadText(second), ReadText(first));
    const auto json = nlohmann::json::parse(dumped.out);
    EXPECT_EQ(json["captions"][1].get<std::string>().size(), 5000u);
    // Once loaded, the odd element follows the four cameras and is child 4. Its NaN channel stays
    // a string, and the unused flag bits come back unchanged.
    EXPECT_EQ(json["scenes"][0]["children"][4]["keys"][0]["channels"][0], "NaN");
    EXPECT_EQ(json["scenes"][0]["children"][4]["flags"], 0xFFFE);
}

TEST_F(CliTest, ConvertKeepsInlineSetsAndNamesMissingFiles) {
    nlohmann::json show = nlohmann::json::parse(TwoKeyShow(false));
    // The set has panels but no file, so convert must create a set file. The actor also names a
    // picture that does not exist.
    show["scenes"][0]["set"] = {{"panels", {{{"color", 65280}}}}};
    show["scenes"][0]["children"][0]["file"] = "/nowhere/ball.png";
    WriteText(dir / "in.json", show.dump());
    const auto out = dir / "out" / "walk.shw";
    std::filesystem::create_directory(dir / "out");
    const auto result =
        Cli({"convert", (dir / "in.json").string(), out.string(), "--profile", profile});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The set file sits beside walk.shw and is named from the output's stem and the scene label,
    // with the space in SCENE 1 replaced by an underscore.
    const std::string setFile = (dir / "out" / "walk-SCENE_1.set").string();
    EXPECT_NE(result.err.find("SCENE 1: set written to " + setFile), std::string::npos)
        << result.err;
    // Both notes go to stderr while convert still exits 0.
    EXPECT_NE(result.err.find("missing file, kept as is: /nowhere/ball.png"), std::string::npos)
        << result.err;
    const auto dumped = Cli({"dump", out.string(), "--profile", profile});
    const auto json = nlohmann::json::parse(dumped.out);
    EXPECT_EQ(json["scenes"][0]["file"], setFile);
    EXPECT_EQ(json["scenes"][0]["set"]["panels"][0]["color"], 65280);
    // The missing picture path is kept verbatim in the written show.
    EXPECT_EQ(json["scenes"][0]["children"][4]["file"], "/nowhere/ball.png");
}

TEST_F(CliTest, FailuresNameTheFileAndLeaveNoOutput) {
    const auto bad = dir / "bad.json";
    const auto out = dir / "out.json";
    // keys is given as a string, so convert's error names the file followed by the JSON path
    // scenes[0].keys.
    WriteText(bad, R"({"scenes": [{"kind": "Scene", "keys": "none"}]})");
    WriteText(dir / "garbage.shw", "\x05\x01");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each case must fail with exactly one stderr line naming what went wrong: the input file with
    // its JSON path, a missing file, an output ending in .txt, a file that is not a show, a
    // missing --frame, a wrong file count or an unknown verb.
    const std::vector<Case> cases = {
        {{"convert", bad.string(), out.string()}, bad.string() + ": scenes[0].keys"},
        {{"dump", (dir / "missing.json").string()}, (dir / "missing.json").string() + ": "},
        {{"convert", bad.string(), (dir / "out.txt").string()}, (dir / "out.txt").string()},
        {{"dump", (dir / "garbage.shw").string()}, "garbage.shw: not a show file"},
        {{"eval", bad.string()}, "eval: --frame"},
        {{"dump"}, "dump: wrong number of files"},
        {{"frobnicate"}, "unknown verb"},
    };
    for (const Case& c : cases) {
        const auto result = Cli(c.args);
        EXPECT_NE(result.exitCode, 0) << c.args[0];
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(LineCount(result.err), 1) << result.err;
    }
    // These are checked after all the cases, so no failing convert left even a partial output.
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

TEST_F(CliTest, TexturePreparesAPictureAsTheProgramWould) {
    // A 300 x 200 picture: red, with a blue block at its bottom left.
    const auto picture = dir / "p.png";
    // gm draws the test picture. The blue block covers x 0 to 99 and y 150 to 199 of the 300 by
    // 200 image.
    const auto made =
        RunCommand("/usr/bin/gm", {"convert", "-size", "300x200", "xc:red", "-fill", "blue",
                                   "-draw", "rectangle 0,150 99,199", picture.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const auto out = dir / "t.png";
    const auto result = Cli({"texture", picture.string(), "-o", out.string(), "--key", "blue",
                             "--no-feather", "--profile", profile});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    // 256 and 128 are the largest powers of two not above 300 and 200, and aspect 0.5 equals 128 /
    // 256.
    EXPECT_EQ(json["width"], 256);
    EXPECT_EQ(json["height"], 128);
    EXPECT_EQ(json["aspect"], 0.5);
    EXPECT_EQ(json["imageWidth"], 300);
    EXPECT_EQ(json["warnings"].size(), 1u);
    // The texture's bottom-left is the picture's: keyed blue, then red.
    const auto pixel = [&](int x, int y) {
        return RunCommand("/usr/bin/gm", {"convert", out.string(), "-crop",
                                          "1x1+" + std::to_string(x) + "+" + std::to_string(y),
                                          "-depth", "8", "rgba:-"})
            .out;
    };
    // Scaling by 300/256 and 200/128, point (10, 120) maps to about (12, 188) in the picture,
    // inside the blue block, and comes back blue with alpha 0 because it was keyed. Point (150,
    // 120) maps to about x 176, outside the block, so it stays opaque red.
    EXPECT_EQ(pixel(10, 120), std::string("\0\0\xFF\0", 4));
    EXPECT_EQ(pixel(150, 120), std::string("\xFF\0\0\xFF", 4));
    EXPECT_EQ(pixel(10, 10), std::string("\xFF\0\0\xFF", 4));

    const auto tiles = Cli({"texture", picture.string(), "-o", (dir / "s.png").string(),
                            "--skylight", "--profile", profile});
    ASSERT_EQ(tiles.exitCode, 0) << tiles.err;
    // With --skylight the JSON lists tiles. This picture gives one tile, named s-0.png from the -o
    // name s.png.
    EXPECT_EQ(nlohmann::json::parse(tiles.out)["tiles"].size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir / "s-0.png"));

    // A .tga of only 18 zero bytes must fail to load. The loader's error text reaches stderr, and
    // no b.png is made.
    WriteText(dir / "bad.tga", std::string(18, '\0'));
    const auto bad = Cli({"texture", (dir / "bad.tga").string(), "-o", (dir / "b.png").string(),
                          "--profile", profile});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.err.find("Error loading graphics file"), std::string::npos) << bad.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "b.png"));
}

TEST_F(CliTest, EveryVerbHasHelp) {
    for (const char* verb : {"timecode", "dump", "convert", "eval", "texture"}) {
        const auto result = Cli({verb, "--help"});
        EXPECT_EQ(result.exitCode, 0) << verb;
        // Each verb's help goes to stdout, starts with its usage line and exits 0.
        EXPECT_EQ(result.out.rfind(std::string("usage: kestrel-cli ") + verb, 0), 0u) << verb;
    }
}
