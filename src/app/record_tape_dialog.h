#pragma once

#include "output/batch_record.h"
#include "output/vtr_packet.h"

#include <QDialog>
#include <QListWidget>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CDoc;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// What the Record to Tape dialog hands the batch.
struct RecordTapeChoice {
    BatchSettings batch;      // holds, start timecode (frames), reverse pass
    std::string timecodeText; // the start timecode as typed
    bool makeAvi = false;     // one AVI per show instead of tape
    int port = 0;             // 0 none, 1-4 "Com 1" ... "Com 4"
    VtrTracks tracks;         // what the insert edit records
    std::string logName;      // "None", a file name or a path
    std::vector<std::string> shows;
};

// Where the batch's edit log goes: nowhere when the name is empty or the file is called "None"
// (a folder of that name is no matter); a name without a folder beside the first listed show,
// where the user finds the movies and the shows.
std::optional<std::filesystem::path> BatchLogPath(const std::string& logName,
                                                  const std::vector<std::string>& shows);

// The list of shows, which also takes shows dropped onto it.
class ShowDropList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

signals:
    void FilesDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// "Record to Tape": the holds, the start timecode, the reverse pass, AVI files instead of
// tape, the deck's port and tracks, the edit log and the shows to record, in list order.
// Record writes the Conform settings, the port and the document's record settings.
class CRecordTapeDlg : public QDialog {
    Q_OBJECT
public:
    // At most this many shows are listed.
    static constexpr int kMaxShows = 256;

    // Opens on the settings and the document's record settings, with `shows` listed.
    CRecordTapeDlg(CDoc& doc, const std::vector<std::string>& shows, QWidget* parent = nullptr);

    // Adds shows at the end of the list, as many as there is room for; past the 256th the
    // user hears that the rest were left out.
    void AddShows(const std::vector<std::string>& paths);
    RecordTapeChoice Choice() const;

    void accept() override;

private:
    void AddChosenShows();
    void RemoveSelectedShow();
    void ChooseLog();
    void FollowList();

    CDoc& doc_;
    QSpinBox* startHold_;
    QSpinBox* endHold_;
    QLineEdit* timecodeStart_;
    QCheckBox* reverse_;
    QCheckBox* makeAvi_;
    QComboBox* port_;
    QCheckBox* video_;
    QCheckBox* audio1_;
    QCheckBox* audio2_;
    QLineEdit* logName_;
    ShowDropList* shows_;
    QPushButton* remove_;
    QPushButton* record_;
    int32_t timecodeStartFrames_ = 0;
};

// Shows the dialog; the choice when the user pressed Record.
std::optional<RecordTapeChoice> AskRecordTape(CDoc& doc, const std::vector<std::string>& shows,
                                              QWidget* parent);
