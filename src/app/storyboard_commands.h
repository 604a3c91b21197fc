#pragma once

#include "app/storyboard_printing.h"

#include <QPointer>

class CDoc;
class CMonitor;
class CPrintDlg;
class CStage;
class CommandSet;
class QWidget;

// File > Print... opens the Print / Preview dialog (a new one each time); the standard print,
// print direct and print preview commands (Ctrl+P among them) print with the options of the
// dialog last opened, and do nothing before one has been. File > Make Parts List shows the
// files the show uses; File > Export Shot List... writes its scenes as a shot list.
class StoryboardCommands {
public:
    StoryboardCommands(CDoc& doc, CMonitor& monitor, CStage& stage, QWidget* window);
    void Wire(CommandSet& commands);

private:
    void OpenPrintDialog();

    CDoc& doc_;
    QWidget* window_;
    StoryboardPrinting printing_;
    QPointer<CPrintDlg> dialog_;
};
