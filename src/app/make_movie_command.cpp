#include "app/make_movie_command.h"

#include "app/codec_dialog.h"
#include "app/make_movie_dialog.h"
#include "model/doc.h"
#include "model/loaded_show.h"
#include "model/media_hooks.h"
#include "model/set.h"
#include "model/show_file.h"
#include "output/movie_frames.h"
#include "output/movie_writer.h"
#include "output/show_length.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"

#include <EGL/egl.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QOpenGLContext>

#include <optional>
#include <string>

namespace {

void ReleaseWindowContext() {
    if (QOpenGLContext* window = QOpenGLContext::currentContext())
        window->doneCurrent();
}

// Runs something that lets the window repaint (waiting events, a dialog). A thread has one
// OpenGL context current at a time, so the movie's lets go meanwhile, and the window's after.
template <typename Run> auto WithWindowRepainting(Run run) {
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLContext movie = eglGetCurrentContext();
    if (movie != EGL_NO_CONTEXT)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    const auto result = run();
    if (movie != EGL_NO_CONTEXT) {
        ReleaseWindowContext();
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, movie);
    }
    return result;
}

// Notes, for as long as it lives, whether a key was pressed anywhere in the program.
class KeyPressWatch : public QObject {
public:
    KeyPressWatch() { qApp->installEventFilter(this); }
    ~KeyPressWatch() override { qApp->removeEventFilter(this); }
    // Lets waiting events through first, so a key pressed since the last frame counts.
    bool Pressed() {
        return WithWindowRepainting([this] {
            QApplication::processEvents();
            return pressed_;
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        pressed_ = true;
        return true;
    }

private:
    bool pressed_ = false;
};

void Quietly(const std::string&) {}

// The user's show, tree, sets and captions, in a document of its own whose pictures load into
// the movie's drawing context.
void CopyShow(const CDoc& from, CDoc& to) {
    LoadedShow show;
    bool truncated = false;
    std::string error;
    DecodeShowFile(EncodeShowFile(from.GetRoot(), from.Captions), to, show, truncated, error);
    for (size_t i = 0; i < show.Scenes.size() && static_cast<int>(i) < from.SceneCount(); ++i)
        if (const Set* set = from.Scene(static_cast<int>(i))->GetSet())
            show.Scenes[i]->SetSet(std::make_unique<Set>(*set));
    to.FrameRate = from.FrameRate;
    to.RostrumMode = from.RostrumMode;
    to.ProjectFolder = from.ProjectFolder;
    to.ReplaceShow(std::move(show));
}

void LoadPictures(CDoc& doc) {
    PictureHooks& pictures = doc.Pictures();
    for (int i = 0; i < doc.SceneCount(); ++i)
        ForEachElement(*doc.Scene(i), [&](Element& element) {
            if (element.Kind() == ElementKind::Actor && !element.FilePath().empty())
                pictures.LoadActorPicture(element, false);
            if (Set* set = element.GetSet())
                for (Panel& panel : set->Panels)
                    if (panel.PicturePath.size() > 4)
                        pictures.LoadPanelPicture(panel);
        });
}

std::optional<std::string> AskMovieFile(CDoc& doc, MovieFormat format) {
    const MovieFileChoice choice = MovieFileChoiceFor(format);
    FileDialogOptions options;
    options.filter = choice.filter;
    options.defaultExtension = choice.extension;
    options.initialFolder = doc.ProjectFolder;
    return doc.Prompts().AskSaveFile(options);
}

// Writes the movie, or tells why it could not be made.
void WriteMovie(CDoc& doc, const MakeMovieChoice& choice, const std::string& path,
                QWidget* parent) {
    Prompter& prompts = doc.Prompts();
    ProfileStore& profile = doc.Profile();
    const MovieSettings& settings = choice.settings;
    NonInteractivePrompter quiet(Quietly);
    CDoc copy(profile, quiet);
    OffscreenMovieFrames frames(copy);
    ReleaseWindowContext();
    std::string error;
    const RenderOptions options{profile.GetFlag(Settings::ShowGrid),
                                profile.GetFlag(Settings::ShowSet)};
    if (settings.format != MovieFormat::Vrml &&
        !frames.Open(settings.width, settings.height, options, error)) {
        prompts.ShowMessage(path + ": " + error);
        return;
    }
    CopyShow(doc, copy);
    if (settings.format != MovieFormat::Vrml)
        LoadPictures(copy);

    CMovieWriter writer(copy, frames);
    writer.SetOptions(ReadAviOptions(profile));
    writer.ChooseOptions = [&](AviOptions& chosen) {
        return WithWindowRepainting([&] { return ChooseAviOptions(profile, chosen, parent); });
    };
    writer.ShowStatus = [&](const std::string& text) { prompts.SetStatusText(text); };
    writer.Init(path, settings.format, settings.frameRate, settings.width, settings.height);
    if (!writer.OpenOutput(false)) {
        prompts.ShowMessage(writer.Error());
        return;
    }
    // Keys are watched only while frames are written: the codec dialog needs its own.
    KeyPressWatch keys;
    writer.StopRequested = [&] { return keys.Pressed(); };
    // A key press keeps what was written so far; a failed write keeps nothing.
    const bool whole = writer.MakeMovie(choice.start, choice.end, false, 0, 0);
    prompts.SetStatusText({});
    if ((!whole && !writer.Error().empty()) || !writer.CloseOutput()) {
        prompts.ShowMessage(writer.Error());
        writer.AbandonOutput();
        return;
    }
}

} // namespace

void MakeMovieCommand(CDoc& doc, QWidget* parent) {
    const auto choice = AskMakeMovie(doc.Profile(), doc.FrameRate, ShowLength(doc), parent);
    if (!choice || choice->start == choice->end)
        return;
    const auto path = AskMovieFile(doc, choice->settings.format);
    if (!path)
        return;
    WriteMovie(doc, *choice, *path, parent);
}
