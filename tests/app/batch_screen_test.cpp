// Batch recording as a person and a deck see it: the real kestrel started with --batch-record on
// a virtual X screen of its own, its dialog answered with the keyboard, a deck of our own on a
// pseudo-terminal at the other end of its port, and the screen's corner watched pixel by pixel
// for the title cards.
#include "model/timecode.h"
#include "support/deck_simulator.h"
#include "support/temp_dir.h"
#include "support/x_screen.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr QRgb kTitleGrey = 0xC0C0C0;

void WriteShow(const std::filesystem::path& path, int frames) {
    using nlohmann::json;
    const json camera = {
        {"kind", "Camera"},
        {"end", frames},
        {"keys", json::array({{{"channels", {200, 60, 200, 25, 0, 0, 0, 0, 0, 0, 0, 0}}}})}};
    const json scene = {
        {"kind", "Scene"}, {"label", "S"}, {"end", frames}, {"children", json::array({camera})}};
    WriteText(path, json{{"scenes", json::array({scene})}}.dump());
}

// When the screen's corner turned to the title card's grey and when it left it.
struct Card {
    Clock::time_point shown, gone;
};

class BatchScreenTest : public ::testing::Test {
protected:
    TempDir dir;
    XScreen screen{800, 600};
    std::string showA = (dir / "Alpha.json").string();
    std::string showB = (dir / "Beta.json").string();

    void SetUp() override {
        ASSERT_TRUE(screen.Ready()) << "Xvfb did not start";
        WriteShow(showA, 30);
        WriteShow(showB, 24);
    }

    void WriteProfile(const DeckSimulator& deck, int frameRate = 3000) {
        WriteText(dir / "kestrel.ini", "[Window]\nLeft=0\nTop=0\nRight=799\nBottom=599\n"
                                       "[System]\nVTRPort=1\nVTRDevice1=" +
                                           deck.Path() +
                                           "\nFrameRate=" + std::to_string(frameRate) +
                                           "\n[Conform]\nStartHold=1\nEndHold=1\n");
    }

    // Answers the Record to Tape dialog with the keyboard: the log's name when one is given,
    // all three tracks, Record.
    void RecordAllTracks(const char* log = nullptr) {
        screen.XDoTool({"key", "--delay", "50", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab",
                        "Tab", "Tab", "ctrl+a"});
        if (log)
            screen.XDoTool({"type", log});
        screen.XDoTool({"key", "--delay", "50", "shift+Tab", "space", "shift+Tab", "space",
                        "shift+Tab", "space", "Return"});
    }

    std::unique_ptr<ChildProcess> StartBatch() {
        return std::make_unique<ChildProcess>(
            KESTREL_GUI_PROGRAM,
            std::vector<std::string>{"--profile", (dir / "kestrel.ini").string(), "--batch-record",
                                     showA, showB},
            std::vector<std::string>{screen.DisplayVariable()});
    }

    // Waits for the Record to Tape dialog and clicks into it, so that it takes the keys.
    bool FocusDialog() {
        std::string window;
        for (int attempt = 0; attempt < 60 && window.empty(); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            window = screen.XDoTool({"search", "--name", "^Record to Tape$"});
        }
        if (window.empty())
            return false;
        window = window.substr(0, window.find('\n'));
        const std::string geometry = screen.XDoTool({"getwindowgeometry", window});
        std::smatch at;
        if (!std::regex_search(geometry, at, std::regex(R"(Position: (\d+),(\d+))")))
            return false;
        screen.XDoTool({"mousemove", std::to_string(std::stoi(at[1]) + 4),
                        std::to_string(std::stoi(at[2]) + 4), "click", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return true;
    }

    static int32_t TapeFrameAt(Clock::time_point recording, Clock::time_point at) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at - recording);
        return 108000 + static_cast<int32_t>(ms.count() * 30 / 1000);
    }
};

const Bytes kStop{0x20, 0x00, 0x20};

} // namespace

TEST_F(BatchScreenTest, RecordsTwoShowsToTheDeckWithTitleCardsAndLogsThemOnItsClock) {
    DeckSimulator::Behaviour behaviour;
    behaviour.recordAfterPolls = 8;
    DeckSimulator deck(behaviour);
    WriteProfile(deck);
    auto kestrel = StartBatch();
    ASSERT_TRUE(kestrel->Started());
    ASSERT_TRUE(FocusDialog()) << "no Record to Tape dialog";
    // The log beside the first show, all three tracks, Record.
    RecordAllTracks("tape.ale");

    // The corner of the screen, watched until the deck has been stopped.
    XPixelProbe probe(screen);
    ASSERT_TRUE(probe.Ready());
    std::vector<Card> cards;
    bool grey = false;
    const auto give_up = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < give_up) {
        const bool nowGrey = probe.Pixel(5, 5) == kTitleGrey;
        if (nowGrey && !grey)
            cards.push_back({Clock::now(), {}});
        if (!nowGrey && grey)
            cards.back().gone = Clock::now();
        grey = nowGrey;
        const Bytes received = deck.Received();
        if (received.size() >= 3 && Bytes(received.end() - 3, received.end()) == kStop)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const Clock::time_point stopped = deck.LastReceived();
    const Clock::time_point recording = deck.RecordingSince();

    // The preset with all three tracks from 01:00:00:00 to 02:00:00:00, the polls until the
    // deck recorded, STOP.
    const int polls = deck.StatusPolls();
    EXPECT_EQ(polls, 9);
    Bytes expected{0x42, 0x30, 0x53, 0x00, 0xC5, 0x44, 0x14, 0x00, 0x00, 0x00, 0x01,
                   0x59, 0x44, 0x15, 0x00, 0x00, 0x00, 0x02, 0x5B, 0x20, 0x42, 0x62};
    for (int i = 0; i < polls; ++i)
        expected.insert(expected.end(), {0x61, 0x20, 0x07, 0x88});
    expected.insert(expected.end(), kStop.begin(), kStop.end());
    EXPECT_EQ(deck.Received(), expected);

    // A title card for each show, the first once the deck recorded.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_GT(cards[0].shown, recording) << "nothing is shown for tape before it records";

    // The log, on the deck's own clock: each In when the show's first frame stood after its
    // card, each Out the frame before the next card, or before STOP. The screen shows a change
    // a few frames from the moment the log takes: the software renderer draws each camera key
    // over the whole screen between the card and the first frame, and the next show is opened
    // and its keys drawn before the next card. STOP follows the last Out at once.
    const std::string log = ReadText(dir / "tape.ale");
    const std::regex entry(
        R"((\d\d:\d\d:\d\d:\d\d)\t(\d\d:\d\d:\d\d:\d\d)\t(\w+)\tVA1A2\t001\r\n)");
    std::vector<std::smatch> entries;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), entry);
         it != std::sregex_iterator(); ++it)
        entries.push_back(*it);
    ASSERT_EQ(entries.size(), 2u) << log;
    EXPECT_EQ(entries[0][3], "Alpha");
    EXPECT_EQ(entries[1][3], "Beta");
    auto frames = [](const std::ssub_match& text) { return ParseTimecode(0, text.str(), 3000); };
    for (size_t i = 0; i < 2; ++i) {
        const int32_t in = frames(entries[i][1]);
        const int32_t cardGone = TapeFrameAt(recording, cards[i].gone);
        EXPECT_GE(in, cardGone - 1) << entries[i][1];
        EXPECT_LE(in, cardGone + 5) << entries[i][1];
    }
    const int32_t out0 = frames(entries[0][2]);
    const int32_t nextCard = TapeFrameAt(recording, cards[1].shown);
    EXPECT_GE(nextCard, out0) << entries[0][2];
    EXPECT_LE(nextCard, out0 + 6) << entries[0][2];
    EXPECT_NEAR(frames(entries[1][2]) + 1, TapeFrameAt(recording, stopped), 1) << entries[1][2];

    // The program goes on, back from full screen with a new show.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(kestrel->Running());
    EXPECT_NE(probe.Pixel(5, 5), kTitleGrey);
}

// At 29.97 fps, with the start the dialog shows on a fresh profile (01:00:00;00), the deck is
// cued at exactly that label.
TEST_F(BatchScreenTest, EscapeWhileWaitingForRecordStopsTheDeckAndPlaysNothing) {
    DeckSimulator::Behaviour behaviour;
    behaviour.recordAfterPolls = -1;
    DeckSimulator deck(behaviour);
    WriteProfile(deck, 2997);
    auto kestrel = StartBatch();
    ASSERT_TRUE(FocusDialog()) << "no Record to Tape dialog";
    RecordAllTracks();
    const auto give_up = Clock::now() + std::chrono::seconds(30);
    while (deck.StatusPolls() < 3 && Clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_GE(deck.StatusPolls(), 3) << "the deck was not polled";
    screen.XDoTool({"mousemove", "400", "300", "key", "Escape"});
    auto stopped = [&] {
        const Bytes received = deck.Received();
        return received.size() >= 3 && Bytes(received.end() - 3, received.end()) == kStop;
    };
    while (!stopped() && Clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const Bytes received = deck.Received();
    ASSERT_GE(received.size(), 3u);
    EXPECT_EQ(Bytes(received.end() - 3, received.end()), kStop);
    EXPECT_EQ(received.size(), 22 + 4 * deck.StatusPolls() + 3u);
    EXPECT_EQ(Bytes(received.begin(), received.begin() + 19),
              (Bytes{0x42, 0x30, 0x53, 0x00, 0xC5, 0x44, 0x14, 0x00, 0x00, 0x00, 0x01, 0x59, 0x44,
                     0x15, 0x00, 0x00, 0x00, 0x02, 0x5B}));
    // No title card, no show: the corner never turns grey, and the program goes on.
    XPixelProbe probe(screen);
    for (int i = 0; i < 100; ++i) {
        EXPECT_NE(probe.Pixel(5, 5), kTitleGrey);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(kestrel->Running());
    EXPECT_FALSE(std::filesystem::exists(dir / "None"));
}
