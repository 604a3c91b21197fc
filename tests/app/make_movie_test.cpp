/*
 * Checks the Make a Movie and codec dialogs on their own, then the Make Movie command from start
 * to finish. Dialog tests give DialogAnswers a callback that inspects, fills and closes each
 * dialog the code opens. They then reopen the ini file with a fresh ProfileStore to see what
 * reached disk. Command tests start a CShowApp on a temporary profile with a ScriptedPrompter,
 * which supplies the output file name and records file dialogs, messages and the status text.
 * Written movies are judged with ffprobe and ffmpeg run through Output, and, for burn-in and long
 * paths, against what the command-line tool renders from the same show and profile.
 */
#include "app/codec_dialog.h"
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/make_movie_dialog.h"
#include "app/menu_table.h"
#include "app/show_app.h"
#include "model/doc.h"
#include "model/show_length.h"
#include "model/timecode.h"
#include "platform/profile_store.h"
#include "support/dialog_answers.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

// Reads a named line edit of the dialog; findChild's result is used unchecked, so the name must
// belong to a QLineEdit inside it.
QString Field(QWidget* dialog, const char* name) {
    return dialog->findChild<QLineEdit*>(name)->text();
}

// Sets the text as if typed, with the same precondition on the name as Field.
void Type(QWidget* dialog, const char* name, const char* text) {
    dialog->findChild<QLineEdit*>(name)->setText(text);
}

// Answers Make a Movie as `fill` says, then the codec dialog with the lossless ffv1.
DialogAnswers LosslessMovieWith(std::function<void(MakeMovieDialog*)> fill) {
    // The callback is moved into the lambda, so the answers object owns it for as long as dialogs
    // may arrive.
    return DialogAnswers([fill = std::move(fill)](QWidget* dialog) {
        // qobject_cast yields null for any other widget type, so one callback serves the movie
        // dialog and the codec dialog that follows it, and ignores everything else.
        if (auto* movie = qobject_cast<MakeMovieDialog*>(dialog)) {
            fill(movie);
            movie->accept();
        } else if (auto* codec = qobject_cast<CodecDialog*>(dialog)) {
            auto* list = codec->findChild<QComboBox*>("codec");
            // Choosing by item data rather than by index keeps this working however the codec list
            // is ordered.
            list->setCurrentIndex(list->findData("ffv1"));
            codec->accept();
        }
    });
}

// Runs the command through the shell with popen and returns everything it wrote to standard
// output. fgets reads at most 255 bytes per pass, so long lines arrive in pieces that are simply
// joined. Standard error is not captured, and if popen fails the result is empty.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// Reads at most count bytes of a file in binary mode. The string is cut to what fread delivered,
// so a file shorter than count gives a shorter string; if the file cannot be opened, the string
// stays count NUL bytes.
std::string FirstBytes(const std::string& path, size_t count) {
    std::string bytes(count, '\0');
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        bytes.resize(std::fread(bytes.data(), 1, count, file));
        std::fclose(file);
    }
    return bytes;
}

} // namespace

TEST(MakeMovieDialog, OpensOnTheProfileAndWritesWhatWasTyped) {
    // The Movie section: the format (-1: nothing stored), the rate x 100, the sizes, the box.
    struct Stored {
        // format is an index into the format list; rate is frames per second times 100, so 1250
        // means 12.50 fps; burnIn is stored as 0 or 1.
        int format, rate, width, height, burnIn;
    };
    // The dialog's fields, as shown and as typed.
    struct Fields {
        int format;
        const char *rate, *width, *height;
        bool burnIn;
    };
    // shown is what the dialog must display on opening, typed is what the callback enters before
    // accepting, and kept is what the ini file must hold afterwards.
    struct Case {
        const char* name;
        Stored stored;
        int showRate;
        Fields shown, typed;
        Stored kept;
    };
    // The kept rates show typed text rounded to hundredths: "15" becomes 1500, "29.996" is 2999.6
    // and becomes 3000, "23.976" is 2397.6 and becomes 2398. "100x" is kept as width 100. With
    // nothing stored, the dialog falls back to the show's rate (2997 shown as "29.97") and 720 by
    // 484. Once a rate is stored it wins over the show's, as 1250 is shown as "12.50" with a 3000
    // show rate.
    const Case cases[] = {
        {"defaults",
         {-1, -1, -1, -1, -1},
         2997,
         {0, "29.97", "720", "484", false},
         {2, "15", "320", "240", true},
         {2, 1500, 320, 240, 1}},
        {"stored",
         {3, 1250, 640, 480, 1},
         3000,
         {3, "12.50", "640", "480", true},
         {1, "29.996", "100x", "50", false},
         {1, 3000, 100, 50, 0}},
        {"rounded rate",
         {1, 2400, 16, 9, 0},
         2500,
         {1, "24.00", "16", "9", false},
         {0, "23.976", "16", "9", false},
         {0, 2398, 16, 9, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ProfileStore profile(dir / "kestrel.ini");
        // In the defaults case nothing is written, so the dialog opens on an empty profile.
        if (c.stored.format >= 0) {
            profile.Write(Settings::MovieFormat, c.stored.format);
            profile.Write(Settings::MovieFrameRate(0), c.stored.rate);
            profile.Write(Settings::MovieWidth, c.stored.width);
            profile.Write(Settings::MovieHeight, c.stored.height);
            profile.Write(Settings::MovieBurnIn, c.stored.burnIn);
        }
        // Set inside the callback and asserted after the call, so a dialog that never appears
        // fails the test instead of silently skipping every check in the callback.
        bool answered = false;
        DialogAnswers answers([&](QWidget* dialog) {
            answered = true;
            EXPECT_EQ(dialog->windowTitle(), "Make a Movie");
            auto* format = dialog->findChild<QComboBox*>("format");
            EXPECT_EQ(format->count(), 5);
            EXPECT_EQ(format->itemText(0), "AVI File");
            EXPECT_EQ(format->itemText(3), "24-bit TGA Files");
            EXPECT_EQ(format->itemText(4), "glTF 2.0 Binary (*.glb)");
            EXPECT_EQ(format->currentIndex(), c.shown.format);
            // The range fields open on frame 0 and on the end frame passed to AskMakeMovie, 450,
            // written as timecode at the show's rate.
            EXPECT_EQ(Field(dialog, "start").toStdString(), FormatTimecode(0, c.showRate));
            EXPECT_EQ(Field(dialog, "end").toStdString(), FormatTimecode(450, c.showRate));
            EXPECT_EQ(Field(dialog, "rate"), c.shown.rate);
            EXPECT_EQ(Field(dialog, "width"), c.shown.width);
            EXPECT_EQ(Field(dialog, "height"), c.shown.height);
            auto* burnIn = dialog->findChild<QCheckBox*>("burnIn");
            EXPECT_EQ(burnIn->text(), "Burn in show, scene and timecode");
            EXPECT_EQ(burnIn->isChecked(), c.shown.burnIn);
            // Offered for pictures, not for VRML worlds and glTF scenes (1 and 4).
            EXPECT_EQ(burnIn->isEnabled(), c.shown.format != 1);
            // Changing the format while the dialog is open must re-evaluate whether the box is
            // enabled, not only its state at opening.
            format->setCurrentIndex(c.typed.format);
            EXPECT_EQ(burnIn->isEnabled(), c.typed.format != 1);
            burnIn->setChecked(c.typed.burnIn);
            // One second in, so choice->start is expected to be FramesPerSecond of the show rate.
            Type(dialog, "start", "00:00:01:00");
            Type(dialog, "rate", c.typed.rate);
            Type(dialog, "width", c.typed.width);
            Type(dialog, "height", c.typed.height);
            static_cast<QDialog*>(dialog)->accept();
            return true;
        });
        const auto choice = AskMakeMovie(profile, c.showRate, 450, nullptr);
        // answered is checked first, so a missing dialog is reported as such rather than as a
        // missing choice.
        ASSERT_TRUE(answered);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->start, FramesPerSecond(c.showRate));
        // The end field was left untouched, so the end frame passes through as given.
        EXPECT_EQ(choice->end, 450);
        // A second store opened on the same file reads what reached disk, not what the first store
        // holds in memory.
        const ProfileStore after(dir / "kestrel.ini");
        EXPECT_EQ(after.Get(Settings::MovieFormat), c.kept.format);
        EXPECT_EQ(after.Get(Settings::MovieFrameRate(-1)), c.kept.rate);
        EXPECT_EQ(after.Get(Settings::MovieWidth), c.kept.width);
        EXPECT_EQ(after.Get(Settings::MovieHeight), c.kept.height);
        EXPECT_EQ(after.Get(Settings::MovieBurnIn), c.kept.burnIn);
        // The box comes back in the choice exactly as the callback set it.
        EXPECT_EQ(choice->settings.burnIn, c.typed.burnIn);
    }
}

TEST(MakeMovieDialog, CancelKeepsTheProfileAsItWas) {
    TempDir dir;
    // The profile starts empty, so the 720 below is the width the dialog falls back to, the same
    // default the "defaults" case shows.
    ProfileStore profile(dir / "kestrel.ini");
    DialogAnswers answers([](QWidget* dialog) {
        Type(dialog, "width", "99");
        // Rejecting after a width has been typed checks that nothing typed is written when the
        // dialog is cancelled.
        static_cast<QDialog*>(dialog)->reject();
        return true;
    });
    // AskMakeMovie yields an empty result when the dialog is rejected.
    EXPECT_FALSE(AskMakeMovie(profile, 3000, 300, nullptr));
    EXPECT_EQ(ProfileStore(dir / "kestrel.ini").Get(Settings::MovieWidth), 720);
}

TEST(CodecDialog, RemembersTheChoiceForTheNextMovie) {
    TempDir dir;
    ProfileStore profile(dir / "kestrel.ini");
    AviOptions first;
    {
        // This answers object is destroyed at the closing brace, before the second one is created,
        // so the two callbacks never exist at the same time.
        DialogAnswers answers([](QWidget* dialog) {
            auto* codec = dialog->findChild<QComboBox*>("codec");
            EXPECT_EQ(codec->currentData().toString(), "mjpeg"); // the default
            codec->setCurrentIndex(codec->findData("ffv1"));
            // With a lossless codec selected, the quality spin box is disabled.
            EXPECT_FALSE(dialog->findChild<QSpinBox*>("quality")->isEnabled()); // lossless
            dialog->findChild<QSpinBox*>("keyFrames")->setValue(5);
            static_cast<QDialog*>(dialog)->accept();
            return true;
        });
        ASSERT_TRUE(ChooseAviOptions(profile, first, nullptr));
    }
    EXPECT_EQ(first.codec, "ffv1");
    EXPECT_EQ(first.keyFrameEvery, 5);
    // The second dialog must open on what the first one stored: ffv1 and a key frame every 5
    // frames.
    AviOptions second;
    DialogAnswers answers([](QWidget* dialog) {
        EXPECT_EQ(dialog->findChild<QComboBox*>("codec")->currentData().toString(), "ffv1");
        EXPECT_EQ(dialog->findChild<QSpinBox*>("keyFrames")->value(), 5);
        static_cast<QDialog*>(dialog)->reject();
        return true;
    });
    // Rejecting returns false; the last check reads a fresh store to confirm the cancelled dialog
    // left the stored codec as ffv1.
    EXPECT_FALSE(ChooseAviOptions(profile, second, nullptr));
    EXPECT_EQ(ReadAviOptions(ProfileStore(dir / "kestrel.ini")).codec, "ffv1");
}

TEST(MakeMovieCommand, WritesTheRangeOffscreenAndLeavesTheShowAtItsFrame) {
    struct Case {
        const char* format;
        const char* name;
        const char* filter;
        const char* extension;
        int codecAsked;
        std::function<void(const std::string& out)> check;
    };
    // filter is the save dialog's filter string, label and pattern pairs separated by '|';
    // codecAsked is how often the codec dialog must appear, once for AVI and never for glTF.
    const Case cases[] = {
        {"AVI File", "take.avi", "AVI Files (*.avi)|*.avi|All Files *.*|*.*||", "avi", 1,
         [](const std::string& out) {
             // Frames 10 to 40 of a 30 fps show at 15 fps: every other show frame.
             EXPECT_EQ(Output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                              "stream=width,height,nb_read_frames -of csv=p=0 " +
                              out),
                       "160,120,15\n");
         }},
        {"glTF 2.0 Binary (*.glb)", "take.glb",
         "glTF 2.0 Binary (*.glb)|*.glb|glTF 2.0 (*.gltf)|*.gltf|All Files *.*|*.*||", "glb", 0,
         [](const std::string& out) { EXPECT_EQ(FirstBytes(out, 4), "glTF"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        TempDir dir;
        ScriptedPrompter prompter;
        // The profile lives in the temporary folder, so settings written during the test do not
        // outlive it.
        CShowApp app{(dir / "kestrel.ini").string(), "/usr/bin/kestrel", &prompter};
        app.Start({});
        CDoc& doc = app.Doc();
        // The show is parked at frame 7 so that, after frames 10 to 40 are written, the current
        // frame can be checked as unchanged.
        doc.GoToFrame(7, true);
        const std::string out = (dir / c.name).string();
        // The prompter hands this path to the save dialog the command opens.
        prompter.files.push_back(out);
        int codecAsked = 0;
        DialogAnswers answers([&](QWidget* dialog) {
            if (auto* movie = qobject_cast<MakeMovieDialog*>(dialog)) {
                movie->findChild<QComboBox*>("format")->setCurrentText(c.format);
                // Timecodes are hours:minutes:seconds:frames, so at 30 fps 00:00:00:10 is frame 10
                // and 00:00:01:10 is 30 + 10 = frame 40.
                Type(movie, "start", "00:00:00:10");
                Type(movie, "end", "00:00:01:10");
                Type(movie, "rate", "15.00");
                Type(movie, "width", "160");
                Type(movie, "height", "120");
                movie->accept();
            } else if (auto* codec = qobject_cast<CodecDialog*>(dialog)) {
                ++codecAsked;
                codec->accept();
            }
            return true;
        });
        // trigger does nothing on a disabled QAction, so the enabled state is asserted first to
        // avoid a misleading failure later.
        QAction* command = app.MainFrame().Commands().Action(ID_MAKE_MOVIE);
        ASSERT_TRUE(command->isEnabled());
        // The checks below rely on trigger returning only after the dialogs have been answered and
        // the movie written.
        command->trigger();

        // Exactly one file dialog must have been opened: the save dialog for the movie.
        ASSERT_EQ(prompter.dialogs.size(), 1u);
        EXPECT_EQ(prompter.dialogs[0].filter, c.filter);
        EXPECT_EQ(prompter.dialogs[0].defaultExtension, c.extension);
        EXPECT_EQ(codecAsked, c.codecAsked);
        // The streamed front() is evaluated only when the expectation fails, that is, only when
        // messages is not empty.
        EXPECT_TRUE(prompter.messages.empty()) << prompter.messages.front();
        // The check reads the written file: ffprobe's size and frame count for AVI, the four
        // leading bytes for glTF binary.
        c.check(out);
        // Writing offscreen must leave the show on frame 7.
        EXPECT_EQ(doc.CurrentFrame(), 7);
        EXPECT_EQ(prompter.status, std::string("Movie finished: ") + c.name);
    }
}

TEST(MakeMovieCommand, AKeyOrCancelStopsTheMovieAndKeepsWhatWasWritten) {
    // The same movie is stopped once with a key press on the main frame and once with the progress
    // dialog's Cancel button.
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "Cancel in the progress dialog" : "a key pressed");
        TempDir dir;
        ScriptedPrompter prompter;
        CShowApp app{(dir / "kestrel.ini").string(), "/usr/bin/kestrel", &prompter};
        app.Start({});
        const std::string out = (dir / "stopped.avi").string();
        prompter.files.push_back(out);
        QString progressLabel;
        DialogAnswers answers([&](QWidget* dialog) {
            if (auto* movie = qobject_cast<MakeMovieDialog*>(dialog)) {
                // Ends ten seconds in; the 300 checked below is ten seconds at 30 frames each, so
                // fewer frames means the movie stopped early.
                Type(movie, "end", "00:00:10:00");
                Type(movie, "width", "160");
                Type(movie, "height", "120");
                movie->accept();
            } else if (auto* codec = qobject_cast<CodecDialog*>(dialog)) {
                codec->accept();
            } else if (auto* progress = qobject_cast<QProgressDialog*>(dialog)) {
                // Once frames are being written, the person stops the movie.
                if (progress->value() <= 0)
                    return true;
                // The label is kept to check that the progress dialog showed a timecode while
                // frames were written.
                progressLabel = progress->labelText();
                // The key press is posted, not sent, so it is delivered when the writing loop next
                // processes events rather than inside this callback.
                if (cancel)
                    progress->cancel();
                else
                    QApplication::postEvent(
                        &app.MainFrame(),
                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
            }
            return true;
        });
        app.MainFrame().Commands().Action(ID_MAKE_MOVIE)->trigger();

        EXPECT_TRUE(prompter.messages.empty()) << prompter.messages.front();
        EXPECT_TRUE(progressLabel.startsWith("Writing 00:00:")) << progressLabel.toStdString();
        // atoi gives 0 when ffprobe prints nothing, so a missing or unreadable file fails the
        // EXPECT_GT below.
        const int frames = std::atoi(Output("ffprobe -v error -count_frames -select_streams v:0 "
                                            "-show_entries stream=nb_read_frames -of csv=p=0 " +
                                            out)
                                         .c_str());
        EXPECT_GT(frames, 0);
        EXPECT_LT(frames, 300);
        // The status names the file and says it holds the frames written before the stop.
        EXPECT_EQ(prompter.status, "Movie stopped: stopped.avi holds the frames written");
    }
}

TEST(MakeMovieCommand, DrawsPicturesWhosePathsAShowFileCannotHold) {
    TempDir dir;
    // A red picture at a path of 200 bytes and more: longer than a show file's name field, so
    // a movie drawn from the show as a show file would hold it shows a blank card.
    std::filesystem::path folder = dir.Path();
    // Folder names are appended until the path reaches 192 characters; adding "/red.bmp" (8 more)
    // brings the picture's path to at least 200, which the ASSERT below confirms.
    while (folder.string().size() < 192)
        folder /= "a-folder-with-a-long-name";
    std::filesystem::create_directories(folder);
    const std::string picture = (folder / "red.bmp").string();
    ASSERT_GE(picture.size(), 200u);
    // A solid 64 by 48 red picture, so any pixel where it is drawn reads pure red.
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(picture), "BMP"));
    const std::string show = (dir / "long.json").string();
    // The show has one 30-frame scene holding a camera and one actor whose file is the long
    // picture path, spliced between two raw string pieces.
    WriteText(show, R"({"scenes": [{"kind": "Scene", "end": 30, "children": [
        {"kind": "Camera", "end": 30, "keys": [{"channels": [2000, 100, 2600, 40, 0, 0, 0, 0, 0, 0, 0, 0]}]},
        {"kind": "Actor", "end": 30, "file": ")" +
                        picture + R"(",
         "keys": [{"channels": [2000, 0, 2000, 200, 150, 0, 0, 0, 0, 0, 0, 0]}]}]}]})");

    ScriptedPrompter prompter;
    CShowApp app{(dir / "kestrel.ini").string(), "/usr/bin/kestrel", &prompter};
    // Start is given the show file, so the app opens it instead of a new show.
    app.Start(show);
    const std::string out = (dir / "long.avi").string();
    prompter.files.push_back(out);
    // The lossless codec keeps the decoded frame pixel-for-pixel equal to what was drawn.
    auto answers = LosslessMovieWith([](MakeMovieDialog* movie) {
        Type(movie, "end", "00:00:00:02");
        Type(movie, "width", "160");
        Type(movie, "height", "120");
    });
    app.MainFrame().Commands().Action(ID_MAKE_MOVIE)->trigger();
    ASSERT_TRUE(prompter.messages.empty()) << prompter.messages.front();

    // The movie's first frame is the monitor's picture of frame 0, red card and all.
    const std::string frame = (dir / "frame.png").string();
    // The movie's first frame is decoded to an RGB PNG for comparison.
    Output("ffmpeg -v error -i " + out + " -frames:v 1 -pix_fmt rgb24 " + frame);
    const std::string rendered = (dir / "rendered.png").string();
    // The command-line renderer draws frame 0 at the movie's 160 by 120 with the same profile,
    // giving the picture to compare against.
    Output(std::string(KESTREL_CLI) + " render " + show + " --frame 0 --size 160x120 -o " +
           rendered + " --profile " + (dir / "kestrel.ini").string());
    const QImage written =
        QImage(QString::fromStdString(frame)).convertToFormat(QImage::Format_RGB888);
    const QImage monitor =
        QImage(QString::fromStdString(rendered)).convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(written.isNull());
    // Whole-image equality works because both pictures were converted to RGB888 above.
    EXPECT_EQ(written, monitor);
    // (80, 60) is the centre of the 160 by 120 frame, where the red card is expected.
    EXPECT_EQ(written.pixelColor(80, 60), QColor(Qt::red));
}

// With the box ticked the movie carries the show's name, the scene's label and the timecode in
// the strip kestrel-cli movie --burn-in writes (whose text the output tests read back).
TEST(MakeMovieCommand, TheBurnInBoxWritesTheStripKestrelCliWrites) {
    TempDir dir;
    const std::string show = (dir / "Pier.json").string();
    // The show file is named Pier and the scene labelled Dawn, the name and label the strip is
    // expected to carry.
    WriteText(show, R"({"scenes": [{"kind": "Scene", "label": "Dawn", "end": 30, "children": [
        {"kind": "Camera", "end": 30, "keys": [{"channels": [2000, 100, 2600, 40, 0, 0, 0, 0, 0, 0, 0, 0]},
                                               {"frame": 30, "channels": [2000, 100, 2600, 40, 0, 0, 0, 20, 0, 0, 0, 0]}]}],
        "set": {"panels": [{"color": 65280, "x": [-1, 1, 1, -1], "y": [2, 2, -1, -1], "z": [-2, -2, -2, -2]}]}}]})");
    ScriptedPrompter prompter;
    CShowApp app{(dir / "kestrel.ini").string(), "/usr/bin/kestrel", &prompter};
    app.Start(show);
    const std::string out = (dir / "pier.avi").string();
    prompter.files.push_back(out);
    auto answers = LosslessMovieWith([](MakeMovieDialog* movie) {
        // Frames 20 to 22, the same range the command-line run below gets as --start 20 --end 22.
        Type(movie, "start", "00:00:00:20");
        Type(movie, "end", "00:00:00:22");
        Type(movie, "width", "320");
        Type(movie, "height", "240");
        movie->findChild<QCheckBox*>("burnIn")->setChecked(true);
    });
    app.MainFrame().Commands().Action(ID_MAKE_MOVIE)->trigger();
    ASSERT_TRUE(prompter.messages.empty()) << prompter.messages.front();

    const std::string cli = (dir / "cli.avi").string();
    // The command-line tool writes the same range, size and codec with --burn-in and the same
    // profile; its error output is discarded.
    Output(std::string(KESTREL_CLI) + " movie " + show + " -o " + cli +
           " --start 20 --end 22 --size 320x240 --codec ffv1 --burn-in --profile " +
           (dir / "kestrel.ini").string() + " 2>/dev/null");
    // Frames 0 and 1 of the two movies are compared pixel for pixel.
    for (const char* frame : {"0", "1"}) {
        SCOPED_TRACE(std::string("movie frame ") + frame);
        auto picture = [&](const std::string& movie) {
            // The movie path and frame number name the PNG, so each extracted frame gets its own
            // file.
            const std::string png = movie + frame + ".png";
            // The comma inside eq() is escaped with a backslash, since a bare comma separates
            // ffmpeg filters; the single quotes keep the shell from touching it.
            Output("ffmpeg -v error -i " + movie + " -vf 'select=eq(n\\," + frame +
                   ")' -frames:v 1 -pix_fmt rgb24 " + png);
            return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB888);
        };
        const QImage desktop = picture(out);
        ASSERT_FALSE(desktop.isNull());
        EXPECT_EQ(desktop, picture(cli));
    }
}
