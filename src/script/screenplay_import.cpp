/*
 * Runs the import from the user's side. The order is: the save prompt, the choice of screenplay,
 * reading it, and the choice of the show file. WriteShowOf then builds and writes the show into a
 * second CDoc. Only after all that is the written show loaded into the open doc.
 */
#include "script/screenplay_import.h"

#include "model/doc.h"
#include "model/text.h"
#include "platform/prompter.h"
#include "script/screenplay_file.h"
#include "script/screenplay_show.h"

#include <filesystem>

const char* const kScreenplayFilter =
    "Screenplays (*.fountain;*.spmd;*.fdx;*.txt)|*.fountain;*.spmd;*.fdx;*.txt|"
    "Final Draft Files (*.fdx)|*.fdx|"
    "Fountain Files (*.fountain;*.spmd;*.txt)|*.fountain;*.spmd;*.txt|"
    "All Files *.*|*.*||";

namespace {

// The new show is built and written apart from the open one, which it replaces only once all
// of its files are there.
bool WriteShowOf(CDoc& doc, const Screenplay& screenplay, const std::string& show) {
    Prompter& prompter = doc.Prompts();
    // Shares the open doc's profile and prompter but none of its show.
    CDoc made(doc.Profile(), prompter);
    ScreenplayShowCounts counts;
    std::string error;
    prompter.SetWaitCursor(true);
    const bool written = WriteScreenplayShow(
        screenplay, show, made, [&](const std::string& line) { prompter.SetStatusText(line); },
        counts, error);
    // Reset whether or not the write succeeded, so a failure leaves no wait cursor or stale
    // status.
    prompter.SetWaitCursor(false);
    prompter.SetStatusText({});
    if (!written)
        prompter.ShowError(error);
    return written;
}

} // namespace

bool ImportScreenplay(CDoc& doc, const std::optional<std::string>& screenplay) {
    Prompter& prompter = doc.Prompts();
    // Answering No, or an unmodified show, goes straight on; only a save that fails stops the
    // import.
    if (doc.Modified && prompter.AskYesNo(SaveChangesText(doc.ShowPath, "Show File")) &&
        !doc.SaveShow())
        return false;
    const auto path =
        screenplay ? screenplay
                   : prompter.AskOpenFile({kScreenplayFilter, doc.DialogFolder(), {}, {}, false});
    if (!path)
        return false;
    Screenplay read;
    std::string error;
    if (!ReadScreenplayFile(*path, read, error)) {
        prompter.ShowError(*path + ": " + error);
        return false;
    }
    // For "Pilot.fountain" the suggested show is "Pilot.shw", in the screenplay's folder.
    const std::string name = std::filesystem::path(FileName(*path)).stem().string() + ".shw";
    const auto show = prompter.AskSaveFile({kShowFilter, FolderOf(*path), name, "shw", true});
    if (!show || !WriteShowOf(doc, read, *show))
        return false;
    // Any changes were saved or declined above.
    doc.Modified = false;
    if (!doc.LoadShow(*show))
        return false;
    doc.AddRecentFile(*show);
    return true;
}
