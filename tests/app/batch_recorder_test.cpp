// Batch Record/AVI in the real main window: shows to a deck of our own on a pseudo-terminal, to
// a deck worked by hand, and to AVI files; the save question; a key that ends the batch; the
// title card's picture.
#include "app/batch_recorder.h"
#include "app/codec_dialog.h"
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/make_movie_dialog.h"
#include "app/menu_table.h"
#include "app/record_tape_dialog.h"
#include "app/show_app.h"
#include "app/title_card.h"
#include "model/doc.h"
#include "model/timecode.h"
#include "monitor/monitor_view.h"
#include "output/edit_log.h"
#include "platform/profile_store.h"
#include "playback/play_end.h"
#include "playback/player.h"
#include "support/deck_simulator.h"
#include "support/dialog_answers.h"
#include "support/movie_pictures.h"
#include "support/run_command.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <regex>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// Runs the event loop until `done` or the time is up.
bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
    // Each pass runs a nested event loop for at most 5 ms, so timers, signals and posted events
    // keep flowing while `done` is polled. The final call decides the result, so a condition met
    // right at the deadline still counts.
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done() && Clock::now() < end) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// ffprobe decodes and counts the frames of the first video stream and prints the bare count; atoi
// turns output that isn't a number into 0.
int MovieFrames(const std::filesystem::path& movie) {
    return std::atoi(RunCommand("ffprobe", {"-v", "error", "-count_frames", "-select_streams",
                                            "v:0", "-show_entries", "stream=nb_read_frames", "-of",
                                            "csv=p=0", movie.string()})
                         .out.c_str());
}

// A show of one scene `frames` long whose camera has two keys.
void WriteShow(const std::filesystem::path& path, int frames) {
    using nlohmann::json;
    // The first key has no "frame" field and the second sits at the middle frame (15 for a
    // 30-frame show). The two keys differ only in their first channel.
    const json camera = {
        {"kind", "Camera"},
        {"end", frames},
        {"keys", json::array({{{"channels", {200, 60, 200, 25, 0, 0, 0, 0, 0, 0, 0, 0}}},
                              {{"frame", frames / 2},
                               {"channels", {260, 60, 200, 25, 0, 0, 0, 0, 0, 0, 0, 0}}}})}};
    const json scene = {
        {"kind", "Scene"}, {"label", "S"}, {"end", frames}, {"children", json::array({camera})}};
    WriteText(path, json{{"scenes", json::array({scene})}}.dump());
}

// A show as users make them, one scene `frames` long: a picture actor with transparent corners
// walking past a textured wall, a movie actor, a panning camera.
void WriteRichShow(const std::filesystem::path& path, int frames) {
    using nlohmann::json;
    const auto folder = path.parent_path() / "pictures";
    std::filesystem::create_directories(folder);
    // A border of 12 columns and 8 rows stays transparent; the opaque middle is magenta left of x
    // 48 and yellow from there on, so a picture that is flipped or shifted changes the frames.
    QImage cutOut(96, 72, QImage::Format_ARGB32);
    cutOut.fill(Qt::transparent);
    for (int y = 8; y < 64; ++y)
        for (int x = 12; x < 84; ++x)
            cutOut.setPixelColor(x, y, x < 48 ? Qt::magenta : Qt::yellow);
    EXPECT_TRUE(cutOut.save(QString::fromStdString((folder / "cutout.png").string())));
    // A cyan square with a red square over pixels 16 to 47 in both directions.
    QImage wall(64, 64, QImage::Format_RGB32);
    wall.fill(Qt::cyan);
    for (int y = 16; y < 48; ++y)
        for (int x = 16; x < 48; ++x)
            wall.setPixelColor(x, y, Qt::red);
    EXPECT_TRUE(wall.save(QString::fromStdString((folder / "wall.bmp").string())));
    const auto clip = folder / "clip.avi";
    // A one-second test pattern at 10 fps, encoded as MJPEG into an AVI file; a failing ffmpeg
    // fails the test here.
    EXPECT_EQ(RunCommand("ffmpeg",
                         {"-v", "error", "-y", "-f", "lavfi", "-i",
                          "testsrc=size=64x48:rate=10:duration=1", "-c:v", "mjpeg", clip.string()})
                  .exitCode,
              0);
    auto key = [](int frame, json channels) {
        return json{{"frame", frame}, {"channels", std::move(channels)}};
    };
    // The camera's first and last keys differ only in the eighth channel, from −15 to 15; the
    // walker's differ in the first channel and the movie actor's in the tenth.
    const json camera = {{"kind", "Camera"},
                         {"end", frames},
                         {"keys",
                          {key(0, {2000, 100, 2600, 40, 0, 0, 0, -15, 0, 0, 0, 0}),
                           key(frames, {2000, 100, 2600, 40, 0, 0, 0, 15, 0, 0, 0, 0})}}};
    const json walker = {{"kind", "Actor"},
                         {"file", (folder / "cutout.png").string()},
                         {"end", frames},
                         {"keys",
                          {key(0, {1800, 0, 2150, 160, 120, 0, 0, 0, 0, 0, 0, 0}),
                           key(frames, {2150, 0, 2150, 160, 120, 0, 0, 0, 0, 0, 0, 0})}}};
    const json movie = {{"kind", "Actor"},
                        {"file", clip.string()},
                        {"end", frames},
                        {"keys",
                         {key(0, {2150, 0, 1950, 160, 120, 0, 0, 0, 0, 0, 0, 0}),
                          key(frames, {2150, 0, 1950, 160, 120, 0, 0, 0, 0, 9, 0, 0})}}};
    json scene = {
        {"kind", "Scene"}, {"label", "S"}, {"end", frames}, {"children", {camera, walker, movie}}};
    // Each panel is two units wide around `x` and runs from y 2 down to −1, with all four corners
    // at z −2; x = −1 gives a panel from −2 to 0.
    auto panel = [](int colour, double x, const std::string& picture) {
        return json{{"color", colour},
                    {"x", {x - 1, x + 1, x + 1, x - 1}},
                    {"y", {2, 2, -1, -1}},
                    {"z", {-2, -2, -2, -2}},
                    {"picture", picture}};
    };
    scene["set"]["panels"] = {panel(0x00FF00, -1, (folder / "wall.bmp").string()),
                              panel(0x0000FF, 1, "")};
    WriteText(path, json{{"scenes", json::array({scene})}}.dump());
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Every file and folder below `folder`, sorted.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
    // Sorting makes two listings comparable whatever order the directory walk returns.
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        entries.push_back(entry.path().string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits only on CRLF; text after the last CRLF is dropped, and empty lines are kept, so a
    // blank line in a log counts.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

class BatchRecorderTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedPrompter prompter;
    // The fixture writes settings through this store before the program starts; StartApp releases
    // it.
    std::unique_ptr<ProfileStore> profile = std::make_unique<ProfileStore>(dir / "kestrel.ini");
    std::unique_ptr<CShowApp> app;
    std::string showA = (dir / "Alpha.json").string();
    std::string showB = (dir / "Beta.json").string();

    // What the batch did, as it happened.
    std::vector<Clock::time_point> keysShown;
    // One entry per PlayEnded signal: when it came, the reason and the document's current frame at
    // that moment.
    struct Ended {
        Clock::time_point at;
        PlayEnd why;
        int32_t frame;
    };
    std::vector<Ended> playEnded;

    // The tests count on these lengths: shows end on frames 29 and 23, and the AVI files hold 30
    // and 24 frames plus their holds.
    void SetUp() override {
        WriteShow(showA, 30);
        WriteShow(showB, 24);
    }

    void StartApp() {
        profile.reset(); // the program reads the settings written so far
        // The scripted prompter answers the program's questions and file choosers and records its
        // messages, beeps and status for the tests to read.
        app = std::make_unique<CShowApp>((dir / "kestrel.ini").string(), "/usr/bin/kestrel",
                                         &prompter);
        app->Start({});
        // These times are later compared with the moment the deck began recording and with the
        // log's In and Out labels.
        QObject::connect(&app->MainFrame().Monitor(), &CMonitor::CameraKeysShown,
                         [this] { keysShown.push_back(Clock::now()); });
        QObject::connect(&app->MainFrame().Player(), &Player::PlayEnded, [this](PlayEnd why) {
            playEnded.push_back({Clock::now(), why, app->Doc().CurrentFrame()});
        });
    }
    ProfileStore& Profile() { return *profile; }
    // The deck on port "Com 1".
    void UseDeck(const DeckSimulator& deck) {
        // Port 1's device becomes the simulator's path, so the program talks to the simulator as
        // it would to a deck.
        Profile().Write(Settings::VTRPort, 1);
        Profile().Write(Settings::VTRDevice(1), deck.Path());
    }
    BatchRecorder& Batch() { return app->MainFrame().Batch(); }

    // Answers the Record to Tape dialog: the tracks, the log, then Record; other dialogs as
    // `other` says.
    DialogAnswers RecordWith(const char* log, std::function<void(QWidget*)> other = {}) {
        // `listed` catches the shows the dialog offers before it is accepted. Any other dialog is
        // passed to `other`, when one is given.
        return DialogAnswers([this, log, other](QWidget* dialog) {
            if (auto* record = qobject_cast<CRecordTapeDlg*>(dialog)) {
                for (const char* track : {"video", "audio1", "audio2"})
                    record->findChild<QCheckBox*>(track)->setChecked(true);
                record->findChild<QLineEdit*>("logName")->setText(log);
                listed = record->Choice().shows;
                record->accept();
            } else if (other) {
                other(dialog);
            }
        });
    }
    std::vector<std::string> listed;

    // The program ready for an AVI batch of the rich show as Alpha, without holds, in the
    // lossless ffv1, whose frames compare pixel for pixel.
    void StartRichLosslessBatch() {
        WriteRichShow(showA, 30);
        // With no holds, the AVI file holds exactly the show's 30 frames, which the frame tests
        // rely on.
        Profile().Write(Settings::StartHold, 0);
        Profile().Write(Settings::EndHold, 0);
        Profile().Write(Settings::MakeAVI, 1);
        Profile().Write(Settings::MovieCodec, "ffv1");
        StartApp();
    }

    // Answers Record to Tape as RecordWith does, then the Make a Movie dialog, after `look` has
    // seen it, with 30 fps at `width` x `height`, and the codec dialog as it comes.
    DialogAnswers RecordMoviesWith(const char* log, const char* width, const char* height,
                                   std::function<void(MakeMovieDialog&)> look = {}) {
        // `look` runs before the fields are filled, so it sees the dialog as it opened.
        return RecordWith(log, [=](QWidget* dialog) {
            if (auto* movie = qobject_cast<MakeMovieDialog*>(dialog)) {
                if (look)
                    look(*movie);
                movie->findChild<QLineEdit*>("rate")->setText("30");
                movie->findChild<QLineEdit*>("width")->setText(width);
                movie->findChild<QLineEdit*>("height")->setText(height);
                movie->accept();
            } else if (auto* codec = qobject_cast<CodecDialog*>(dialog)) {
                codec->accept();
            }
        });
    }

    // The frame on the deck's tape at a moment, from its start point of 01:00:00:00 at 30 fps.
    static int32_t TapeFrameAt(Clock::time_point recording, Clock::time_point at) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at - recording);
        // Worked through: 01:00:00:00 at 30 fps is 3600 × 30 = 108000, and 2.5 s after recording
        // began is 108000 + 75 = 108075; the division truncates.
        return 108000 + static_cast<int32_t>(ms.count() * 30 / 1000);
    }
};

// Each status poll adds these four bytes to what the deck receives, and the three bytes that
// follow end every batch that reached the deck. The byte counts in the tests are built from these
// sizes.
const Bytes kStatusSense{0x61, 0x20, 0x07, 0x88};
const Bytes kStop{0x20, 0x00, 0x20};

} // namespace

TEST_F(BatchRecorderTest, TheCommandIsLit) {
    StartApp();
    QAction* command = app->MainFrame().Commands().Action(ID_BATCH_RECORD);
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->isEnabled());
    EXPECT_EQ(command->text(), "Batch Record/AVI");
}

TEST_F(BatchRecorderTest, RecordsTwoShowsOnADeckAndLogsWhereTheyLanded) {
    DeckSimulator::Behaviour behaviour;
    // The deck goes into record after five polls, so the batch stops polling at the sixth.
    behaviour.recordAfterPolls = 5;
    DeckSimulator deck(behaviour);
    UseDeck(deck);
    Profile().Write(Settings::StartHold, 1);
    Profile().Write(Settings::EndHold, 1);
    StartApp();
    QSignalSpy finished(&Batch(), &BatchRecorder::Finished);
    auto answers = RecordWith("tape.ale");
    bool fullScreenWhileCueing = false;
    QTimer watch;
    // Sampled every 10 ms while the deck is being polled and no camera keys have shown yet, which
    // is the cueing stage.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (deck.StatusPolls() > 0 && keysShown.empty())
            fullScreenWhileCueing = app->MainFrame().Monitor().IsFullScreen();
    });
    watch.start(10);
    app->MainFrame().BatchRecord({showA, showB});
    EXPECT_EQ(listed, (std::vector<std::string>{showA, showB}));
    EXPECT_TRUE(Batch().Running());
    EXPECT_FALSE(app->MainFrame().Commands().Action(ID_BATCH_RECORD)->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }, 60000));
    EXPECT_TRUE(finished[0][0].toBool()) << "every show recorded";
    EXPECT_TRUE(fullScreenWhileCueing);

    // The preset, the polls until the deck recorded, and STOP at the end: nothing else.
    const int polls = deck.StatusPolls();
    // The preset is 5 + 7 + 7 + 3 = 22 bytes, plus 4 per poll and 3 for the stop: 22 + 24 + 3 = 49
    // bytes with six polls.
    const Bytes received = deck.ReceivedAtLeast(22 + 4 * polls + 3);
    EXPECT_EQ(polls, 6);
    Bytes expected = Concat({{0x42, 0x30, 0x53, 0x00, 0xC5},
                             {0x44, 0x14, 0x00, 0x00, 0x00, 0x01, 0x59},
                             {0x44, 0x15, 0x00, 0x00, 0x00, 0x02, 0x5B},
                             {0x20, 0x42, 0x62}});
    for (int i = 0; i < polls; ++i)
        expected = Concat({expected, kStatusSense});
    expected = Concat({expected, kStop});
    EXPECT_EQ(received, expected);

    // Play began only once the deck recorded, and ran each show to its end.
    const Clock::time_point recording = deck.RecordingSince();
    // Each show adds two entries, so keysShown[2i + 1] is the moment show i's first frame went up
    // after its card.
    ASSERT_EQ(keysShown.size(), 4u) << "the camera keys before and after each title card";
    EXPECT_GT(keysShown[0], recording);
    ASSERT_EQ(playEnded.size(), 2u);
    for (const Ended& ended : playEnded)
        EXPECT_EQ(ended.why, PlayEnd::EndReached);
    EXPECT_EQ(playEnded[0].frame, 29);
    EXPECT_EQ(playEnded[1].frame, 23);

    // The log, beside the first show: each In when the show's first frame went up, each Out
    // the frame before the end of its end hold, on the deck's clock.
    const std::vector<std::string> lines = Lines(ReadText(dir / "tape.ale"));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[2], "VIDEO_FORMAT\tNTSC");
    EXPECT_EQ(lines[3], "FPS\t30");
    const std::regex entry(R"((\d\d:\d\d:\d\d:\d\d)\t(\d\d:\d\d:\d\d:\d\d)\t(\w+)\tVA1A2\t001)");
    const char* names[] = {"Alpha", "Beta"};
    for (int i = 0; i < 2; ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[9 + i], match, entry)) << lines[9 + i];
        EXPECT_EQ(match[3], names[i]);
        const int32_t in = ParseTimecode(0, match[1].str(), 3000);
        const int32_t out = ParseTimecode(0, match[2].str(), 3000);
        // Labels are parsed back to frame counts and compared with the deck clock to within 2
        // frames.
        EXPECT_NEAR(in, TapeFrameAt(recording, keysShown[2 * i + 1]), 2) << match[1];
        // Out is the frame before the end of the one-second end hold that follows the play end.
        EXPECT_NEAR(out, TapeFrameAt(recording, playEnded[i].at + std::chrono::seconds(1)) - 1, 2)
            << match[2];
        // The show's frames and both holds lie between them, and the time the software
        // renderer took to show the first and last frames.
        EXPECT_GE(out - in + 1, (i == 0 ? 30 : 24) + 60 - 2);
        EXPECT_LE(out - in + 1, (i == 0 ? 30 : 24) + 60 + 20);
    }

    // The end: full screen left, a new show of one 300-frame scene, the information beeps of
    // record and of the end.
    EXPECT_FALSE(app->MainFrame().Monitor().IsFullScreen());
    // After the batch the document is a new, unsaved show with one 300-frame scene.
    CDoc& doc = app->Doc();
    ASSERT_EQ(doc.SceneCount(), 1);
    EXPECT_EQ(doc.Scene(0)->EndFrame, 300);
    EXPECT_TRUE(doc.ShowPath.empty());
    EXPECT_EQ(prompter.beeps,
              (std::vector<BeepKind>{BeepKind::Information, BeepKind::Information}));
    EXPECT_TRUE(prompter.messages.empty()) << prompter.messages.front();
    // The prefix shows the whole batch took under a minute.
    EXPECT_EQ(prompter.status.rfind("Batch finished: 2 shows in 0:00:", 0), 0u) << prompter.status;
    EXPECT_FALSE(Batch().Running());
    EXPECT_TRUE(app->MainFrame().Commands().Action(ID_BATCH_RECORD)->isEnabled());
}

// At 29.97 the deck is cued at the label the dialog shows (a fresh profile's hour, 01:00:00;00),
// and the tape's edit log holds drop-frame labels that an editing system reads.
TEST_F(BatchRecorderTest, AtDropFrameTheDeckIsCuedAtTheLabelShown) {
    DeckSimulator deck({.recordAfterPolls = 0});
    UseDeck(deck);
    // 29.97 fps with reverse passes and no holds; the second log event is the reverse pass.
    Profile().Write(Settings::FrameRate, 2997);
    Profile().Write(Settings::StartHold, 0);
    Profile().Write(Settings::EndHold, 0);
    Profile().Write(Settings::Reverse, 1);
    StartApp();
    QSignalSpy finished(&Batch(), &BatchRecorder::Finished);
    QString shown;
    DialogAnswers answers([&](QWidget* dialog) {
        if (auto* record = qobject_cast<CRecordTapeDlg*>(dialog)) {
            shown = record->findChild<QLineEdit*>("timecodeStart")->text();
            for (const char* track : {"video", "audio1", "audio2"})
                record->findChild<QCheckBox*>(track)->setChecked(true);
            record->findChild<QLineEdit*>("logName")->setText("drop.edl");
            record->accept();
        }
    });
    app->MainFrame().BatchRecord({showA});
    ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }, 60000));
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_EQ(shown, "01:00:00;00");
    // Drop-frame counting skips 108 labels an hour (two at each minute not divisible by ten), so
    // the label 01:00:00;00 is stored as frame 107892, not 108000.
    EXPECT_EQ(ProfileStore(dir / "kestrel.ini").Get(Settings::TimecodeStart(2997)), 107892);
    const Bytes received = deck.ReceivedAtLeast(22);
    // Bytes 5 to 18 are the two seven-byte commands after the first five bytes; they must equal
    // the 30 fps test's.
    EXPECT_EQ(Bytes(received.begin() + 5, received.begin() + 19),
              (Bytes{0x44, 0x14, 0x00, 0x00, 0x00, 0x01, 0x59, 0x44, 0x15, 0x00, 0x00, 0x00, 0x02,
                     0x5B}));

    // The EDL_CHECK script parses the log as an editing system would and prints what it read as
    // JSON.
    const auto read = RunCommand("python3", {EDL_CHECK, (dir / "drop.edl").string()});
    ASSERT_EQ(read.exitCode, 0) << read.out << read.err;
    const auto edl = nlohmann::json::parse(read.out);
    EXPECT_EQ(edl["title"], "drop");
    EXPECT_EQ(edl["fcm"], "DROP FRAME");
    ASSERT_EQ(edl["events"].size(), 2u);
    // Both labels must fall within the first ten seconds of the hour and use the drop-frame ';'
    // before the frames.
    const std::regex label(R"(01:00:0\d;\d\d)");
    for (int i = 0; i < 2; ++i) {
        const auto& event = edl["events"][i];
        EXPECT_EQ(event["clip_name"], i == 0 ? "Alpha" : "Alpha Reverse Motion");
        EXPECT_EQ(event["video"], true);
        EXPECT_EQ(event["audio"], nlohmann::json::array({1, 2}));
        EXPECT_TRUE(std::regex_match(event["record_in"].get<std::string>(), label))
            << event["record_in"];
        EXPECT_TRUE(std::regex_match(event["record_out"].get<std::string>(), label))
            << event["record_out"];
    }
}

// A deck that refuses a preset, or answers it with the wrong reply, is not waited for: the
// batch says why, stops the deck and records nothing.
TEST_F(BatchRecorderTest, ADeckThatRefusesTheEditEndsTheBatch) {
    struct Case {
        DeckSimulator::Behaviour behaviour;
        std::string problem;
    };
    // One deck refuses a command and one gives a wrong reply; each message is expected prefixed
    // with the deck's path.
    const Case cases[] = {
        {{.recordAfterPolls = 0, .refuse = DeckSimulator::Command{0x44, 0x14}},
         "the deck refused the command (NAK 0x01) (IN DATA PRESET)"},
        {{.recordAfterPolls = 0, .misanswer = DeckSimulator::Command{0x20, 0x42}},
         "the deck answered AUTO EDIT with a reply that is no acknowledgement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        DeckSimulator deck(c.behaviour);
        UseDeck(deck);
        StartApp();
        // The prompter is shared between cases, so the previous case's messages are cleared.
        prompter.messages.clear();
        QSignalSpy finished(&Batch(), &BatchRecorder::Finished);
        auto answers = RecordWith("None");
        app->MainFrame().BatchRecord({showA});
        ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }, 20000));
        EXPECT_FALSE(finished[0][0].toBool());
        EXPECT_EQ(prompter.messages, std::vector<std::string>{deck.Path() + ": " + c.problem});
        // Zero polls shows the batch never waited for record after the failed command.
        EXPECT_EQ(deck.StatusPolls(), 0) << "record is not waited for";
        const Bytes received = deck.Received();
        EXPECT_EQ(Bytes(received.end() - 3, received.end()), kStop);
        EXPECT_TRUE(playEnded.empty());
        EXPECT_FALSE(app->MainFrame().Monitor().IsFullScreen());
        // StartApp released the fixture's store, so it is reopened for the next case's UseDeck.
        app.reset();
        profile = std::make_unique<ProfileStore>(dir / "kestrel.ini");
    }
}

// An insert edit of no tracks would record nothing: the batch asks first.
TEST_F(BatchRecorderTest, NoTrackTickedAsksBeforeTheDeckIsCued) {
    DeckSimulator deck({.recordAfterPolls = 0});
    UseDeck(deck);
    StartApp();
    DialogAnswers answers([&](QWidget* dialog) {
        if (auto* record = qobject_cast<CRecordTapeDlg*>(dialog)) {
            for (const char* track : {"video", "audio1", "audio2"})
                record->findChild<QCheckBox*>(track)->setChecked(false);
            record->accept();
        }
    });
    // The question is answered No, and no batch starts.
    prompter.yesNo.push_back(false);
    app->MainFrame().BatchRecord({showA});
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], "No track is ticked (V, A1, A2): the deck will record "
                                     "nothing over the tape. Record all the same?");
    EXPECT_FALSE(Batch().Running());
    EXPECT_TRUE(deck.Received().empty()) << "the port is not even opened";
}

TEST_F(BatchRecorderTest, EscapeWhileWaitingForRecordStopsTheDeckAndPlaysNothing) {
    DeckSimulator::Behaviour behaviour;
    // A deck set to −1 is expected never to report record, which keeps the batch polling until the
    // key.
    behaviour.recordAfterPolls = -1;
    DeckSimulator deck(behaviour);
    UseDeck(deck);
    StartApp();
    QSignalSpy finished(&Batch(), &BatchRecorder::Finished);
    auto answers = RecordWith("escape.edl");
    app->MainFrame().BatchRecord({showA});
    // The window answers while the deck is polled.
    ASSERT_TRUE(WaitUntil([&] { return deck.StatusPolls() >= 3; }, 20000));
    EXPECT_TRUE(app->MainFrame().Monitor().IsFullScreen());
    // The Escape is posted to the monitor, so it arrives through the event loop while polling goes
    // on.
    QApplication::postEvent(&app->MainFrame().Monitor(),
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }, 10000));
    EXPECT_FALSE(finished[0][0].toBool());

    const Bytes received = deck.ReceivedAtLeast(22 + 4 * deck.StatusPolls() + 3u);
    ASSERT_GE(received.size(), kStop.size());
    EXPECT_EQ(Bytes(received.end() - 3, received.end()), kStop);
    // Exactly the preset, the polls and the stop: no byte is sent after the stop.
    EXPECT_EQ(received.size(), 22 + 4 * deck.StatusPolls() + 3u);
    EXPECT_TRUE(keysShown.empty()) << "no title card";
    EXPECT_TRUE(playEnded.empty()) << "nothing played";
    // An EDL log that was opened but never written to: title, frame-count mode and a blank line.
    EXPECT_EQ(ReadText(dir / "escape.edl"), "TITLE: escape\r\nFCM: NON-DROP FRAME\r\n\r\n")
        << "no edit in the log";
    EXPECT_FALSE(app->MainFrame().Monitor().IsFullScreen());
    EXPECT_EQ(app->Doc().Scene(0)->EndFrame, 300);
    EXPECT_TRUE(prompter.messages.empty()) << "a key ends the wait without a word";
}

TEST_F(BatchRecorderTest, APortThatCannotBeOpenedSaysWhy) {
    // Port 2 names a device that does not exist, so opening it fails with the system's error text.
    Profile().Write(Settings::VTRPort, 2);
    Profile().Write(Settings::VTRDevice(2), (dir / "no-such-port").string());
    StartApp();
    QSignalSpy finished(&Batch(), &BatchRecorder::Finished);
    auto answers = RecordWith("None");
    app->MainFrame().BatchRecord({showA});
    ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }, 10000));
    EXPECT_FALSE(finished[0][0].toBool());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], (dir / "no-such-port").string() +
                                        ": cannot open the port: No such file or directory");
    EXPECT_TRUE(playEnded.empty());
    EXPECT_FALSE(app->MainFrame().Monitor().IsFullScreen());
}

TEST_F(BatchRecorderTest, WithoutAPortThePersonPutsTheDeckIntoRecordAndBothPassesAreLogged) {
    // No port is written, so the program asks the person to start recording, and four passes play:
    // each show forward and then in reverse.
    Profile().Write(Settings::StartHold, 0);
    Profile().Write(Settings::EndHold, 0);
    Profile().Write(Settings::Reverse, 1);
    StartApp();
    QSignalSpy finished(&Batch(), &BatchRecorder::Finished);
    auto answers = RecordWith("night.EDL");
    app->MainFrame().BatchRecord({showA, showB});
    ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }, 60000));
    EXPECT_TRUE(finished[0][0].toBool());
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_EQ(prompter.messages[0], "Put VTR into Record  at 01:00:00:00");
    ASSERT_EQ(playEnded.size(), 4u);
    EXPECT_EQ(playEnded[0].frame, 29);
    EXPECT_EQ(playEnded[1].frame, 0) << "the reverse pass ends on frame 0";
    for (const Ended& ended : playEnded)
        EXPECT_EQ(ended.why, PlayEnd::EndReached);

    const std::vector<std::string> lines = Lines(ReadText(dir / "night.EDL"));
    // Three heading lines, then four lines per event (the event, the clip name, the note and a
    // blank): 3 + 16 = 19.
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[0], "TITLE: night");
    EXPECT_EQ(lines[1], "FCM: NON-DROP FRAME");
    // A three-digit event number, reel 001, AA/V, a cut, then four timecodes each followed by a
    // space.
    const std::regex event(R"((\d{3})  001      AA/V  C        ((\d\d:\d\d:\d\d:\d\d) ){4})");
    const char* names[] = {"Alpha", "Alpha Reverse Motion", "Beta", "Beta Reverse Motion"};
    for (int i = 0; i < 4; ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[3 + 4 * i], match, event)) << lines[3 + 4 * i];
        EXPECT_EQ(std::stoi(match[1]), i + 1);
        EXPECT_EQ(lines[4 + 4 * i], std::string("* FROM CLIP NAME: ") + names[i]);
        EXPECT_EQ(lines[5 + 4 * i], std::string("NOTE: ") + names[i] + " ");
        EXPECT_EQ(lines[6 + 4 * i], "");
    }
    const auto read = RunCommand("python3", {EDL_CHECK, (dir / "night.EDL").string()});
    EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
}

TEST_F(BatchRecorderTest, AKeyDuringPlayEndsTheBatch) {
    DeckSimulator::Behaviour behaviour;
    behaviour.recordAfterPolls = 0;
    DeckSimulator deck(behaviour);
    UseDeck(deck);
    Profile().Write(Settings::StartHold, 0);
    // A 300-frame Alpha plays long enough for the key to land during play; the 300 ms pause below
    // makes sure play is under way.
    WriteShow(showA, 300);
    StartApp();
    QSignalSpy finished(&Batch(), &BatchRecorder::Finished);
    auto answers = RecordWith("keys.ale");
    app->MainFrame().BatchRecord({showA, showB});
    Player& player = app->MainFrame().Player();
    ASSERT_TRUE(WaitUntil([&] { return player.InLoop(); }, 20000));
    WaitUntil([] { return false; }, 300);
    QApplication::postEvent(&app->MainFrame().Monitor(),
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
    ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }, 10000));
    EXPECT_FALSE(finished[0][0].toBool());
    ASSERT_EQ(playEnded.size(), 1u) << "Beta is not played";
    EXPECT_EQ(playEnded[0].why, PlayEnd::KeyPressed);
    const Bytes received = deck.ReceivedAtLeast(22 + 4 * deck.StatusPolls() + 3u);
    EXPECT_EQ(Bytes(received.end() - 3, received.end()), kStop);
    // Only the nine heading lines: no pass is logged for a show that was interrupted.
    EXPECT_EQ(Lines(ReadText(dir / "keys.ale")).size(), 9u) << "the heading alone";
    EXPECT_EQ(prompter.status, "Batch stopped after 0 of 2 shows");
}

TEST_F(BatchRecorderTest, OffersToSaveAChangedShowFirst) {
    StartApp();
    CDoc& doc = app->Doc();
    int dialogs = 0;
    // Each Record to Tape dialog is counted and cancelled, so no batch runs.
    DialogAnswers answers([&](QWidget* dialog) {
        if (auto* record = qobject_cast<CRecordTapeDlg*>(dialog)) {
            ++dialogs;
            record->reject();
        }
    });
    // Unchanged: no question.
    app->MainFrame().Commands().Action(ID_BATCH_RECORD)->trigger();
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_EQ(dialogs, 1);

    doc.SaveUndo();
    ASSERT_TRUE(doc.Modified);
    prompter.yesNo.push_back(false);
    app->MainFrame().Commands().Action(ID_BATCH_RECORD)->trigger();
    EXPECT_EQ(prompter.questions, (std::vector<std::string>{"Do you want to save current show?"}));
    EXPECT_EQ(dialogs, 2);

    prompter.yesNo.push_back(true);
    const std::string kept = (dir / "kept.shw").string();
    // Yes to saving a show that has no file brings the file chooser, answered with `kept`.
    prompter.files.push_back(kept);
    app->MainFrame().Commands().Action(ID_BATCH_RECORD)->trigger();
    EXPECT_EQ(prompter.questions.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(dialogs, 3);
    EXPECT_FALSE(Batch().Running()) << "cancelled in the dialog";

    // The show has a file now: Yes saves it there, without a chooser.
    doc.SaveUndo();
    prompter.yesNo.push_back(true);
    const size_t choosers = prompter.dialogs.size();
    app->MainFrame().Commands().Action(ID_BATCH_RECORD)->trigger();
    EXPECT_EQ(prompter.dialogs.size(), choosers);
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(dialogs, 4);

    // A new show: Yes, then the file chooser cancelled: the show stays as it is and no batch
    // starts.
    doc.ShowPath.clear();
    doc.SaveUndo();
    prompter.yesNo.push_back(true);
    // A cancelled file chooser ends the command before the dialog, and the changes are kept.
    prompter.files.push_back(std::nullopt);
    app->MainFrame().Commands().Action(ID_BATCH_RECORD)->trigger();
    EXPECT_EQ(dialogs, 4) << "no batch without the save the user asked for";
    EXPECT_TRUE(doc.Modified);
}

TEST_F(BatchRecorderTest, MakesAnAviOfEachShowForwardAndBackwardWithTheirLog) {
    Profile().Write(Settings::StartHold, 1);
    Profile().Write(Settings::EndHold, 1);
    Profile().Write(Settings::Reverse, 1);
    Profile().Write(Settings::MakeAVI, 1);
    // The batch shows the format locked at the first entry and leaves the stored format at 2.
    Profile().Write(Settings::MovieFormat, 2); // Targa: the batch makes AVI files all the same
    StartApp();
    QSignalSpy finished(&Batch(), &BatchRecorder::Finished);
    bool formatLocked = false;
    auto answers = RecordMoviesWith("avi.ale", "160", "120", [&](MakeMovieDialog& movie) {
        auto* format = movie.findChild<QComboBox*>("format");
        formatLocked = format->currentIndex() == 0 && !format->isEnabled();
    });
    app->MainFrame().BatchRecord({showA, showB});
    ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }, 120000));
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_TRUE(formatLocked);
    EXPECT_TRUE(prompter.messages.empty()) << prompter.messages.front();
    EXPECT_FALSE(app->MainFrame().Monitor().IsFullScreen());
    EXPECT_TRUE(keysShown.empty()) << "no title cards in AVI files";
    EXPECT_EQ(ProfileStore(dir / "kestrel.ini").Get(Settings::MovieFormat), 2);

    // The 60 extra frames are the one-second start and end holds at 30 fps.
    EXPECT_EQ(MovieFrames(dir / "Alpha.avi"), 30 + 60);
    EXPECT_EQ(MovieFrames(dir / "AlphaR.avi"), 30 + 60);
    EXPECT_EQ(MovieFrames(dir / "Beta.avi"), 24 + 60);
    EXPECT_EQ(MovieFrames(dir / "BetaR.avi"), 24 + 60);
    // Entries follow one another on the tape: Alpha's 90 frames take 01:00:00:00 to 01:00:03:00,
    // and Beta's 84 take 01:00:06:00 to 01:00:08:24.
    EXPECT_EQ(ReadText(dir / "avi.ale"),
              "Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\tNTSC\r\nFPS\t30\r\n\r\n"
              "Column\r\nStart\tEnd\tName\tTracks\tTape\r\n\r\nData\r\n"
              "01:00:00:00\t01:00:03:00\tAlpha\tVA1A2\t001\r\n"
              "01:00:03:00\t01:00:06:00\tAlpha Reverse Motion\tVA1A2\t001\r\n"
              "01:00:06:00\t01:00:08:24\tBeta\tVA1A2\t001\r\n"
              "01:00:08:24\t01:00:11:18\tBeta Reverse Motion\tVA1A2\t001\r\n");
    EXPECT_EQ(prompter.status.rfind("Batch finished: 2 shows in 0:0", 0), 0u) << prompter.status;
}

// The desktop's AVI batch of a show with pictures, a transparent cut-out, a textured wall and a
// movie: each frame of the lossless movie is the monitor's picture kestrel-cli renders.
TEST_F(BatchRecorderTest, AviFramesAreTheMonitorsPictures) {
    StartRichLosslessBatch();
    QSignalSpy finished(&Batch(), &BatchRecorder::Finished);
    auto answers = RecordMoviesWith("None", "160", "120");
    app->MainFrame().BatchRecord({showA});
    ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }, 120000));
    ASSERT_TRUE(finished[0][0].toBool()) << (prompter.messages.empty() ? "" : prompter.messages[0]);
    const std::vector<QImage> frames = DecodedFrames((dir / "Alpha.avi").string(), dir / "frames");
    ASSERT_EQ(frames.size(), 30u);
    EXPECT_NE(frames[0], frames[29]) << "the show moves";
    // The frames at both ends and in the middle are compared pixel for pixel with single frames
    // rendered from the same show at the same size.
    for (int frame : {0, 14, 29})
        EXPECT_EQ(frames[frame], RenderedFrame(showA, frame, "160x120", dir / "render.png"))
            << "frame " << frame;
}

// With the Make a Movie dialog's burn-in box ticked, each frame of the batch's movie is what
// kestrel-cli movie --burn-in writes (whose text the output tests read back), and the box is
// kept.
TEST_F(BatchRecorderTest, TheBurnInBoxIsOfferedAndBurnsTheShowSceneAndTimecodeIn) {
    StartRichLosslessBatch();
    QSignalSpy finished(&Batch(), &BatchRecorder::Finished);
    bool offered = false;
    auto answers = RecordMoviesWith("None", "320", "240", [&](MakeMovieDialog& movie) {
        auto* burnIn = movie.findChild<QCheckBox*>("burnIn");
        offered = burnIn && burnIn->isEnabled() && !burnIn->isChecked();
        if (burnIn)
            burnIn->setChecked(true);
    });
    app->MainFrame().BatchRecord({showA});
    ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }, 120000));
    ASSERT_TRUE(finished[0][0].toBool()) << (prompter.messages.empty() ? "" : prompter.messages[0]);
    EXPECT_TRUE(offered);
    EXPECT_EQ(ProfileStore(dir / "kestrel.ini").Get(Settings::MovieBurnIn), 1);

    const auto cli = dir / "cli.avi";
    // The command-line tool reads the same profile, so its burn-in and settings match the batch's.
    const auto made =
        RunCommand(KESTREL_CLI, {"movie", showA, "-o", cli.string(), "--size", "320x240", "--codec",
                                 "ffv1", "--burn-in", "--profile", (dir / "kestrel.ini").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::vector<QImage> frames = DecodedFrames((dir / "Alpha.avi").string(), dir / "frames");
    const std::vector<QImage> expected = DecodedFrames(cli, dir / "frames");
    ASSERT_EQ(frames.size(), 30u);
    ASSERT_EQ(expected.size(), 30u);
    for (int frame : {0, 29})
        EXPECT_EQ(frames[frame], expected[frame]) << "frame " << frame;
}

// A key or Cancel while a movie is written ends the batch and leaves no movie, whole or part.
TEST_F(BatchRecorderTest, StoppingWhileAMovieIsWrittenLeavesNoMovie) {
    // A 300-frame show keeps the movie being written long enough to stop it midway; the loop tries
    // Escape and then the Cancel button.
    WriteRichShow(showA, 300);
    Profile().Write(Settings::MakeAVI, 1);
    Profile().Write(Settings::Reverse, 1);
    Profile().Write(Settings::MovieCodec, "ffv1");
    for (const bool key : {true, false}) {
        SCOPED_TRACE(key ? "Escape" : "Cancel");
        std::vector<std::string> before = Entries(dir.Path());
        StartApp();
        QSignalSpy finished(&Batch(), &BatchRecorder::Finished);
        auto answers = RecordMoviesWith("stopped.ale", "320", "240");
        app->MainFrame().BatchRecord({showA, showB});
        QProgressDialog* progress = nullptr;
        // A visible progress value above zero means writing has begun, so stopping now would leave
        // a partial movie if it were kept.
        ASSERT_TRUE(WaitUntil(
            [&] {
                progress = app->MainFrame().findChild<QProgressDialog*>();
                return progress && progress->isVisible() && progress->value() > 0;
            },
            60000));
        if (key)
            QTest::keyClick(progress, Qt::Key_Escape);
        else
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0; }, 20000));
        EXPECT_FALSE(finished[0][0].toBool());
        // The directory must hold what it held before, plus the log.
        before.push_back((dir / "stopped.ale").string());
        std::sort(before.begin(), before.end());
        EXPECT_EQ(Entries(dir.Path()), before) << "the log alone is new";
        EXPECT_EQ(Lines(ReadText(dir / "stopped.ale")).size(), 9u) << "with no pass in it";
        EXPECT_EQ(prompter.status, "Batch stopped after 0 of 2 shows");
        // The program is closed and the log removed, so the next case starts from the same
        // directory.
        app.reset();
        std::filesystem::remove(dir / "stopped.ale");
        profile = std::make_unique<ProfileStore>(dir / "kestrel.ini");
    }
}

TEST(TitleCard, ThePictureInTheMiddleOfLightGreyAndTheNameInCapitalsBeneath) {
    for (const bool rostrum : {false, true}) {
        SCOPED_TRACE(rostrum ? "rostrum" : "stage");
        const QImage picture = TitlePicture(rostrum);
        ASSERT_EQ(picture.size(), QSize(378, 196));
        const QSize screen(1023, 767);
        const QImage card = TitleCard(screen, rostrum, "forest");
        ASSERT_EQ(card.size(), screen);
        const QColor grey(0xC0, 0xC0, 0xC0);
        EXPECT_EQ(card.pixelColor(0, 0), grey);
        EXPECT_EQ(card.pixelColor(1022, 766), grey);
        // The picture is centred by integer division: ((1023 − 378) / 2, (767 − 196) / 2) = (322,
        // 285).
        const QPoint top((1023 - 378) / 2, (767 - 196) / 2);
        EXPECT_EQ(card.copy(QRect(top, picture.size())),
                  picture.convertToFormat(QImage::Format_RGB32));
        // The name: black pixels from 220 below the picture's top, in a band around the
        // middle, none elsewhere below the picture.
        int black = 0, left = screen.width(), right = 0, first = screen.height();
        for (int y = top.y() + 196; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (card.pixelColor(x, y) == QColor(Qt::black)) {
                    ++black;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    first = std::min(first, y);
                }
        EXPECT_GT(black, 100);
        EXPECT_GE(first, top.y() + 220);
        EXPECT_LT(first, top.y() + 230);
        EXPECT_NEAR((left + right) / 2.0, screen.width() / 2.0, 3);
        // In capitals: the same card as for the name typed in capitals.
        EXPECT_EQ(card, TitleCard(screen, rostrum, "FOREST"));
    }
    // The rostrum and stage cards carry different pictures.
    EXPECT_NE(TitlePicture(false), TitlePicture(true));
}
