#pragma once

#include "playback/cm_view.h"
#include "playback/player_fixture.h"
#include "playback/timecode_asker.h"
#include "playback/transport_button.h"

#include <QApplication>

#include <deque>
#include <string>
#include <vector>

// The person at the timecode prompt: typed answers come from a queue (an empty one cancels),
// kept within the limits as the prompt keeps them; every question is recorded.
class ScriptedTimecodeAsker : public TimecodeAsker {
public:
    struct Question {
        int32_t frame;
        std::string title;
        int32_t minimum;
        int32_t maximum;
    };
    std::deque<int32_t> answers;
    std::vector<Question> questions;

    int32_t AskTimecode(int32_t frame, const std::string& title, int32_t minimum,
                        int32_t maximum) override {
        questions.push_back({frame, title, minimum, maximum});
        if (answers.empty())
            return frame;
        const int32_t typed = answers.front();
        answers.pop_front();
        return std::max(std::min(typed, maximum), minimum);
    }
};

// The host as the desktop program wires it: besides counting, it shows the player's mode and
// loop on the transport pane.
class PaneHost : public CountingHost {
public:
    using CountingHost::CountingHost;
    CMView* view = nullptr;

    void ModeChanged(int32_t oldMode, int32_t newMode) override {
        CountingHost::ModeChanged(oldMode, newMode);
        if (view)
            view->ShowMode(newMode);
    }
    void LoopChanged(bool loopOn) override {
        CountingHost::LoopChanged(loopOn);
        if (view)
            view->ShowLoop(loopOn);
    }
};

// A window holding the transport pane with a real player on a test clock and a real document.
// During play only the transport's buttons take input, as in the program.
class TransportPaneFixture : public DocFixture {
protected:
    static constexpr int64_t kPeriod = TestClock::kFrequency / 30;

    TransportPaneFixture() {
        AlsaCapture::Get();
        doc.ResetShow(true);
        doc.GoToFrame(0, false);
        host.view = &view;
        player.SetPlayInputPassThrough([](QObject* receiver, const QEvent& event) {
            return receiver->isWindowType() || TransportTakesPlayInput(receiver, event);
        });
        window.resize(360, 160);
        view.setGeometry(20, 10, 300, 140);
        window.show();
        view.setFocus();
        QApplication::processEvents();
    }

    TestClock clock;
    PaneHost host{doc, clock};
    Player player{doc, host, clock};
    ScriptedTimecodeAsker asker;
    QWidget window;
    CMView view{doc, player, host, asker, &window};
};
