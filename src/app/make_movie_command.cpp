#include "app/make_movie_command.h"

#include "app/codec_dialog.h"
#include "app/make_movie_dialog.h"
#include "app/movie_progress.h"
#include "model/doc.h"
#include "model/show_length.h"
#include "monitor/monitor_frames.h"
#include "output/movie_writer.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"

#include <filesystem>
#include <optional>
#include <string>

namespace {

std::optional<std::string> AskMovieFile(CDoc& doc, MovieFormat format) {
    const MovieFileChoice choice = MovieFileChoiceFor(format);
    FileDialogOptions options;
    options.filter = choice.filter;
    options.defaultExtension = choice.extension;
    options.initialFolder = doc.DialogFolder();
    return doc.Prompts().AskSaveFile(options);
}

// Writes the movie, or tells why it could not be made. The frames are drawn by the monitor's
// own context at the movie's size from the user's show, each from its own evaluation: the
// window, the panes and the current frame stay as they were.
void WriteMovie(CDoc& doc, CMonitor& monitor, const MakeMovieChoice& choice,
                const std::string& path, QWidget* parent) {
    Prompter& prompts = doc.Prompts();
    ProfileStore& profile = doc.Profile();
    const MovieSettings& settings = choice.settings;
    MonitorFrames frames(monitor, settings.width, settings.height);
    CMovieWriter writer(doc, frames);
    writer.SetOptions(ReadAviOptions(profile));
    writer.SetBurnIn(settings.burnIn);
    writer.ChooseOptions = [&](AviOptions& chosen) {
        return ChooseAviOptions(profile, chosen, parent);
    };
    writer.ShowStatus = [&](const std::string& text) { prompts.SetStatusText(text); };
    writer.Init(path, settings.format, settings.frameRate, settings.width, settings.height);
    if (!writer.OpenOutput(false)) {
        prompts.ShowMessage(writer.Error());
        return;
    }
    bool whole = false;
    if (IsSceneFormat(settings.format)) {
        whole = writer.MakeMovie(choice.start, choice.end, false, 0, 0);
    } else {
        writer.Begin(choice.start, choice.end, false, 0, 0);
        whole = WriteFramesWithProgress(writer, doc.FrameRate, parent);
    }
    prompts.SetStatusText({});
    // A stop keeps what was written so far; a failed write keeps nothing.
    if ((!whole && !writer.Error().empty()) || !writer.CloseOutput()) {
        prompts.ShowMessage(writer.Error());
        writer.AbandonOutput();
        return;
    }
    // The status line has the last word, so that the end of a long movie is seen.
    const std::string name = std::filesystem::path(path).filename().string();
    prompts.SetStatusText(whole ? "Movie finished: " + name
                                : "Movie stopped: " + name + " holds the frames written");
}

} // namespace

void MakeMovieCommand(CDoc& doc, CMonitor& monitor, QWidget* parent) {
    const auto choice = AskMakeMovie(doc.Profile(), doc.FrameRate, ShowLength(doc), parent);
    if (!choice || choice->start == choice->end)
        return;
    const auto path = AskMovieFile(doc, choice->settings.format);
    if (!path)
        return;
    WriteMovie(doc, monitor, *choice, *path, parent);
}
