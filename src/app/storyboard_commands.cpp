/*
 * Routes the print, parts list and shot list commands to their handlers. The three printing
 * commands read their options from the last print dialog, held in a QPointer, and do nothing while
 * none exists or after it has been destroyed.
 */
#include "app/storyboard_commands.h"

#include "app/commands.h"
#include "app/menu_table.h"
#include "app/parts_list_dialog.h"
#include "app/print_dialog.h"
#include "app/shot_list_export.h"

StoryboardCommands::StoryboardCommands(CDoc& doc, CMonitor& monitor, CStage& stage, QWidget* window)
    : doc_(doc), window_(window), printing_(doc, monitor, stage) {}

void StoryboardCommands::Wire(CommandSet& commands) {
    commands.Handle(ID_PRINT, [this] { OpenPrintDialog(); });
    commands.Handle(ID_FILE_PRINT, [this] {
        if (dialog_)
            printing_.Print(dialog_->Options(), window_);
    });
    commands.Handle(ID_FILE_PRINT_DIRECT, [this] {
        if (dialog_)
            printing_.PrintDirect(dialog_->Options());
    });
    commands.Handle(ID_FILE_PRINT_PREVIEW, [this] {
        if (dialog_)
            printing_.Preview(dialog_->Options(), window_);
    });
    commands.Handle(ID_PARTS_LIST, [this] { ShowPartsList(doc_, window_); });
    commands.Handle(ID_EXPORT_SHOT_LIST, [this] { ExportShotList(doc_); });
}

void StoryboardCommands::OpenPrintDialog() {
    // The earlier dialog is deleted before a new one is made, so at most one is open; deleting a
    // null pointer does nothing.
    delete dialog_;
    dialog_ = new CPrintDlg(doc_, printing_, window_);
    dialog_->show();
}
