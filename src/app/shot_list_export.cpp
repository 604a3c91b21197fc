/*
 * Asks where the shot list goes, offering the show's file stem plus ".csv" in the document's
 * dialog folder, then writes ShotListCsv through AtomicFiles.
 */
#include "app/shot_list_export.h"

#include "model/doc.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"
#include "print/shot_list.h"

#include <filesystem>

void ExportShotList(CDoc& doc) {
    FileDialogOptions options;
    options.filter = "Shot Lists (*.csv)|*.csv|All Files *.*|*.*||";
    options.defaultExtension = "csv";
    options.initialFolder = doc.DialogFolder();
    if (!doc.ShowPath.empty())
        options.initialName = std::filesystem::path(doc.ShowPath).stem().string() + ".csv";
    options.confirmOverwrite = true;
    const auto path = doc.Prompts().AskSaveFile(options);
    if (!path)
        return;
    AtomicFiles file;
    std::string error;
    // Commit runs only when Add succeeded, and either failure reports the path with the error
    // text.
    if (!file.Add(*path, ShotListCsv(doc), error) || !file.Commit(error))
        doc.Prompts().ShowError(*path + ": Couldn't write file (" + error + ")");
}
