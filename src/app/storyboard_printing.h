#pragma once

#include "print/storyboard_layout.h"

class CDoc;
class CMonitor;
class CStage;
class QPrinter;
class QWidget;

// Prints and previews storyboards from the desktop program: the pictures drawn by the monitor
// pane's own context at each cell's size, the plans showing what the stage view shows now.
class StoryboardPrinting {
public:
    StoryboardPrinting(CDoc& doc, CMonitor& monitor, CStage& stage)
        : doc_(doc), monitor_(monitor), stage_(stage) {}

    // Asks for the printer (any CUPS printer, or a PDF file) with the platform's print dialog,
    // then prints.
    void Print(const StoryboardOptions& options, QWidget* parent);
    // Prints on the default printer without asking.
    void PrintDirect(const StoryboardOptions& options);
    // The pages in the platform's print preview window.
    void Preview(const StoryboardOptions& options, QWidget* parent);

private:
    void PrintOn(QPrinter& printer, const StoryboardOptions& options);

    CDoc& doc_;
    CMonitor& monitor_;
    CStage& stage_;
};
