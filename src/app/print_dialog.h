#pragma once

#include "print/storyboard_layout.h"

#include <QDialog>

class CDoc;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class StoryboardPrinting;

// "Print / Preview": the frames of the storyboard and their captions, and what the pages show.
// Modeless: the user moves about the show while it is open, adding the frame the views show.
// Print asks for a printer and closes the dialog; Preview leaves it open; Cancel hides it.
class CPrintDlg : public QDialog {
    Q_OBJECT
public:
    CPrintDlg(CDoc& doc, StoryboardPrinting& printing, QWidget* parent);

    // What the pages show, as the controls say now.
    StoryboardOptions Options() const;

    void AddFrame();
    void RemoveFrame();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillFrames();
    void SelectionChanged();
    void CaptionEdited();
    // The caption of the selected frame, or -1.
    int SelectedCaption() const;

    CDoc& doc_;
    StoryboardPrinting& printing_;
    QCheckBox* showImages_;
    QCheckBox* showCaptions_;
    QCheckBox* showBlocking_;
    QCheckBox* showTimecode_;
    QCheckBox* largeImages_;
    QLineEdit* title_;
    QListWidget* frames_;
    QPlainTextEdit* caption_;
};
