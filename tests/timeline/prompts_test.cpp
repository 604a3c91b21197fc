// The name and timecode prompts as dialogs, answered by typing and clicking into them.
#include "timeline/frame_prompter.h"
#include "timeline/qt_frame_prompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// At this rate 450 frames show as 00:00:15:00, so 30 frames make a second.
constexpr int32_t kRate = 3000;

// Runs `answer` on the prompt once it is open; `title` receives its window title.
void WhenOpen(std::function<void(QDialog&)> answer, QString* title = nullptr) {
    // A zero-delay timer fires only when the event loop turns, which happens inside the prompt's
    // own modal loop, so it answers the next blocking prompt; call this before asking.
    QTimer::singleShot(0, [answer, title] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (title)
            *title = dialog->windowTitle();
        answer(*dialog);
    });
}

void Retype(QDialog& dialog, const QString& text) {
    // Clearing first makes the typed text replace the old text rather than add to it.
    auto* edit = dialog.findChild<QLineEdit*>();
    edit->clear();
    QTest::keyClicks(edit, text);
}

void Press(QDialog& dialog, QDialogButtonBox::StandardButton which) {
    dialog.findChild<QDialogButtonBox*>()->button(which)->click();
}

void PressNamed(QDialog& dialog, const char* name) {
    dialog.findChild<QPushButton*>(name)->click();
}

} // namespace

TEST(Prompts, TextPromptKeepsFortyCharactersAndCancelLeavesTheText) {
    QtFramePrompter prompter;
    std::string text = "abc";
    QString title;
    WhenOpen(
        [](QDialog& dialog) {
            EXPECT_EQ(dialog.findChild<QLineEdit*>()->selectedText(), "abc");
            // Fifty characters typed, forty kept: the prompt holds at most forty.
            Retype(dialog, QString(50, 'x'));
            Press(dialog, QDialogButtonBox::Ok);
        },
        &title);
    // An empty title falls back to Type Name.
    EXPECT_TRUE(prompter.AskText(text, ""));
    EXPECT_EQ(title, "Type Name");
    EXPECT_EQ(text, std::string(40, 'x'));

    WhenOpen(
        [](QDialog& dialog) {
            Retype(dialog, "changed");
            Press(dialog, QDialogButtonBox::Cancel);
        },
        &title);
    // Cancel returns false and leaves the string as the last OK left it, even though the field was
    // changed.
    EXPECT_FALSE(prompter.AskText(text, "Type action frame"));
    EXPECT_EQ(title, "Type action frame");
    EXPECT_EQ(text, std::string(40, 'x'));
}

TEST(Prompts, TimecodePromptLimitsAndJumpsToEitherLimit) {
    QtFramePrompter prompter;
    struct Case {
        const char* name;
        std::function<void(QDialog&)> answer;
        int32_t expected;
    };
    // Starting value 450, limits 100 to 900: a minute (1800 frames) is cut to 900, one second (30)
    // is raised to 100, ten seconds gives 300; Start and End set a limit whatever was typed, and
    // Cancel returns the starting 450.
    const std::vector<Case> cases = {
        {"a time past the maximum",
         [](QDialog& d) {
             Retype(d, "00:01:00:00");
             Press(d, QDialogButtonBox::Ok);
         },
         900},
        {"a time below the minimum",
         [](QDialog& d) {
             Retype(d, "1:00");
             Press(d, QDialogButtonBox::Ok);
         },
         100},
        {"a time within",
         [](QDialog& d) {
             Retype(d, "10:00");
             Press(d, QDialogButtonBox::Ok);
         },
         300},
        {"Start then OK, whatever was typed",
         [](QDialog& d) {
             Retype(d, "20:00");
             PressNamed(d, "Start");
             Press(d, QDialogButtonBox::Ok);
         },
         100},
        {"End then OK",
         [](QDialog& d) {
             PressNamed(d, "End");
             Press(d, QDialogButtonBox::Ok);
         },
         900},
        {"Cancel after End",
         [](QDialog& d) {
             PressNamed(d, "End");
             Press(d, QDialogButtonBox::Cancel);
         },
         450},
    };
    for (const Case& c : cases) {
        QString title;
        WhenOpen(c.answer, &title);
        EXPECT_EQ(AskTimecode(prompter, 450, "", 100, 900, kRate), c.expected) << c.name;
        EXPECT_EQ(title, "Type Timecode") << c.name;
    }
    QString title;
    WhenOpen(
        [](QDialog& d) {
            EXPECT_EQ(d.findChild<QLineEdit*>()->text(), "00:00:15:00");
            Press(d, QDialogButtonBox::Ok);
        },
        &title);
    // With a minimum of 0 and OK pressed untouched, the value shown comes back unchanged and the
    // given title is used.
    EXPECT_EQ(AskTimecode(prompter, 450, "Where to?", 0, 900, kRate), 450);
    EXPECT_EQ(title, "Where to?");
}
