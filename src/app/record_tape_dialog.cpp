/*
 * Builds the Record to Tape dialog, which gathers what a batch recording of shows to a deck needs:
 * hold times, start timecode, reverse pass, AVI-only, control port and tracks, a log file name,
 * and the shows, added through a chooser or dropped onto the list. The controls start from the
 * profile and from the document's VTRPort word, and Choice reads them all back into one
 * RecordTapeChoice. On Record, accept stores the settings in the profile and the port and tracks
 * in the document, and AskRecordTape then returns Choice to its caller; Cancel returns nothing and
 * writes nothing. FollowList enables Remove and Record only when they have something to act on.
 */
#include "app/record_tape_dialog.h"

#include "model/doc.h"
#include "model/file_types.h"
#include "model/timecode.h"
#include "output/edit_log.h"
#include "output/vtr_ports.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Filters in the chooser's label|pattern form, ended by "||"; the prompter turns them into Qt's
// form.
constexpr const char* kBatchShowFilter = "SHOW Files (*.shw)|*.shw||";
// ALE comes first here, matching the "ale" default extension ChooseLog sets.
constexpr const char* kLogFilter =
    "Avid MediaLog Format (*.ale)|*.ale|CMX EDL Format (*.edl)|*.edl|All Files *.*|*.*||";

QSpinBox* MakeSeconds(QWidget* parent, const char* name, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // Holds are whole seconds from 0 to 100; the spin box clamps a stored value outside that
    // range.
    spin->setRange(0, 100);
    spin->setValue(value);
    return spin;
}

// A check box whose text stands before the box, as the dialog's questions read.
QCheckBox* MakeQuestion(QWidget* parent, const char* name, const char* text, bool checked) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    // The right-to-left direction is what puts the text before the box.
    box->setLayoutDirection(Qt::RightToLeft);
    box->setChecked(checked);
    return box;
}

QCheckBox* MakeTrack(QWidget* parent, const char* name, const char* text, bool checked) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Not auto-default, so Return presses Record rather than whichever of these buttons has focus.
    button->setAutoDefault(false);
    return button;
}

std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

bool HoldsShows(const QMimeData* data) {
    // One show among the dragged files is enough to accept the drag; the others are filtered out
    // at the drop.
    for (const std::string& path : LocalFiles(data))
        if (IsShowPath(path))
            return true;
    return false;
}

} // namespace

std::optional<std::filesystem::path> BatchLogPath(const std::string& logName,
                                                  const std::vector<std::string>& shows) {
    // No log when the name is empty or EditLogFormOf finds no log form in it.
    if (logName.empty() || EditLogFormOf(logName) == EditLogForm::None)
        return std::nullopt;
    const std::filesystem::path log(logName);
    // An absolute name is used as given, and so is a relative one when there are no shows;
    // otherwise a relative name goes beside the first show: "tape.ale" with first show
    // "/shows/a.shw" gives "/shows/tape.ale".
    if (log.is_absolute() || shows.empty())
        return log;
    return std::filesystem::path(shows.front()).parent_path() / log;
}

// ---- the list

void ShowDropList::dragEnterEvent(QDragEnterEvent* event) {
    if (HoldsShows(event->mimeData()))
        event->acceptProposedAction();
}

void ShowDropList::dragMoveEvent(QDragMoveEvent* event) {
    if (HoldsShows(event->mimeData()))
        event->acceptProposedAction();
}

void ShowDropList::dropEvent(QDropEvent* event) {
    QStringList shows;
    for (const std::string& path : LocalFiles(event->mimeData()))
        if (IsShowPath(path))
            shows << QString::fromStdString(path);
    // The drop is accepted even when none of its files is a show; nothing is emitted then.
    event->acceptProposedAction();
    if (!shows.isEmpty())
        emit FilesDropped(shows);
}

// ---- the dialog

CRecordTapeDlg::CRecordTapeDlg(CDoc& doc, const std::vector<std::string>& shows, QWidget* parent)
    : QDialog(parent), doc_(doc) {
    setWindowTitle(tr("Record to Tape"));
    const ProfileStore& profile = doc_.Profile();
    const BatchSettings settings = ReadBatchSettings(profile, doc_.FrameRate);
    // The stored start in frames is kept so that Choice can pass it to ParseTimecode along with
    // the typed text.
    timecodeStartFrames_ = settings.timecodeStart;

    startHold_ = MakeSeconds(this, "startHold", settings.startHold);
    endHold_ = MakeSeconds(this, "endHold", settings.endHold);
    timecodeStart_ = new QLineEdit(
        QString::fromStdString(FormatTapeTimecode(settings.timecodeStart, doc_.FrameRate)), this);
    timecodeStart_->setObjectName("timecodeStart");
    reverse_ = MakeQuestion(this, "reverse", "Record show in reverse too?", settings.reverse);
    makeAvi_ =
        MakeQuestion(this, "makeAvi", "Make AVI File Only:", profile.GetFlag(Settings::MakeAVI));

    port_ = new QComboBox(this);
    port_->setObjectName("port");
    // Items 0 through VTRPortCount, so a combo index is the port number itself, 0 included.
    for (int port = 0; port <= Settings::VTRPortCount; ++port)
        port_->addItem(QString::fromStdString(VtrPortChoice(profile, port)));
    const int port = VtrRecordPort(doc_.VTRPort);
    // A recorded port number past the list falls back to item 0.
    port_->setCurrentIndex(port <= Settings::VTRPortCount ? port : 0);
    // The track checks start from the tracks packed in the document's VTRPort word.
    const VtrTracks tracks = VtrRecordTracks(doc_.VTRPort);
    video_ = MakeTrack(this, "video", "V", tracks.video);
    audio1_ = MakeTrack(this, "audio1", "A1", tracks.audio1);
    audio2_ = MakeTrack(this, "audio2", "A2", tracks.audio2);

    logName_ = new QLineEdit("None", this);
    logName_->setObjectName("logName");
    auto* setLog = MakeButton(this, "setLog", "Set");

    shows_ = new ShowDropList(this);
    shows_->setObjectName("shows");
    shows_->setSelectionMode(QAbstractItemView::SingleSelection);
    shows_->setAcceptDrops(true);
    shows_->setDropIndicatorShown(true);
    auto* add = MakeButton(this, "add", "Add");
    remove_ = MakeButton(this, "remove", "Rem");

    auto* buttons = new QDialogButtonBox(this);
    record_ = buttons->addButton("Record", QDialogButtonBox::AcceptRole);
    record_->setObjectName("record");
    record_->setDefault(true);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole)->setObjectName("cancel");

    auto* grid = new QGridLayout;
    int row = 0;
    // Each call places a label and its field on the current row and moves on, as do the rows added
    // directly below, so the call order is the on-screen order.
    auto addRow = [&](const char* label, QWidget* field) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(field, row++, 1);
    };
    addRow("Seconds to hold at start of show:", startHold_);
    addRow("Seconds to hold at end of show:", endHold_);
    addRow("VTR Timecode to start recording:", timecodeStart_);
    grid->addWidget(reverse_, row++, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(makeAvi_, row++, 0, 1, 2, Qt::AlignLeft);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(port_, 1);
    for (QCheckBox* track : {video_, audio1_, audio2_})
        portRow->addWidget(track);
    grid->addWidget(new QLabel("VTR Control Port and Tracks:", this), row, 0);
    grid->addLayout(portRow, row++, 1);
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(logName_, 1);
    logRow->addWidget(setLog);
    grid->addWidget(new QLabel("Name of LOG file:", this), row, 0);
    grid->addLayout(logRow, row++, 1);

    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove_);
    listButtons->addStretch();
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(shows_, 1);
    listRow->addLayout(listButtons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel("Shows to record:", this));
    // Stretch 1 gives the show list any extra height.
    layout->addLayout(listRow, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &CRecordTapeDlg::AddChosenShows);
    connect(remove_, &QPushButton::clicked, this, &CRecordTapeDlg::RemoveSelectedShow);
    connect(setLog, &QPushButton::clicked, this, &CRecordTapeDlg::ChooseLog);
    connect(shows_, &QListWidget::itemSelectionChanged, this, &CRecordTapeDlg::FollowList);
    connect(shows_, &ShowDropList::FilesDropped, this, [this](const QStringList& paths) {
        std::vector<std::string> dropped;
        for (const QString& path : paths)
            dropped.push_back(path.toStdString());
        AddShows(dropped);
    });
    AddShows(shows);
    FollowList();
    // Adds 120 pixels of height beyond the size hint to give the show list room.
    resize(sizeHint().width(), sizeHint().height() + 120);
}

void CRecordTapeDlg::AddShows(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        // Once the list is full, this path and every path after it are skipped, and one message
        // names the first show left out.
        if (shows_->count() >= kMaxShows) {
            doc_.Prompts().ShowMessage(
                "At most 256 shows can be recorded in one batch: " + BatchShowName(path) +
                " and the shows after it were not "
                "added.");
            break;
        }
        auto* item = new QListWidgetItem(QString::fromStdString(BatchShowName(path)), shows_);
        // The full path is stored under UserRole while the item shows only BatchShowName; Choice
        // reads the paths back from there, in list order.
        item->setData(Qt::UserRole, QString::fromStdString(path));
        item->setToolTip(QString::fromStdString(path));
    }
    FollowList();
}

void CRecordTapeDlg::AddChosenShows() {
    FileDialogOptions options;
    options.filter = kBatchShowFilter;
    options.initialFolder = doc_.DialogFolder();
    // A cancelled chooser gives an empty list, which adds nothing but still updates the buttons.
    AddShows(doc_.Prompts().AskOpenFiles(options));
}

void CRecordTapeDlg::RemoveSelectedShow() {
    for (QListWidgetItem* item : shows_->selectedItems())
        delete item;
    FollowList();
}

void CRecordTapeDlg::ChooseLog() {
    FileDialogOptions options;
    options.filter = kLogFilter;
    options.defaultExtension = "ale";
    options.confirmOverwrite = true;
    const RecordTapeChoice choice = Choice();
    // A usable current name opens the chooser on that file, placed beside the first show when
    // relative; otherwise it opens in the first show's folder, or in the document's dialog folder
    // when the list is empty.
    if (const auto path = BatchLogPath(choice.logName, choice.shows)) {
        options.initialFolder = path->parent_path().string();
        options.initialName = path->filename().string();
    } else {
        options.initialFolder =
            choice.shows.empty()
                ? doc_.DialogFolder()
                : std::filesystem::path(choice.shows.front()).parent_path().string();
    }
    // The whole path goes into the box: the log is written where it was chosen.
    if (const auto chosen = doc_.Prompts().AskSaveFile(options))
        logName_->setText(QString::fromStdString(*chosen));
}

void CRecordTapeDlg::FollowList() {
    remove_->setEnabled(!shows_->selectedItems().isEmpty());
    // Record needs at least one show; Remove needs a selection.
    record_->setEnabled(shows_->count() > 0);
}

RecordTapeChoice CRecordTapeDlg::Choice() const {
    RecordTapeChoice choice;
    choice.batch.startHold = startHold_->value();
    choice.batch.endHold = endHold_->value();
    choice.timecodeText = timecodeStart_->text().toStdString();
    // The typed text is read at the show's frame rate, together with the stored start in frames.
    choice.batch.timecodeStart =
        ParseTimecode(timecodeStartFrames_, choice.timecodeText, doc_.FrameRate);
    choice.batch.reverse = reverse_->isChecked();
    choice.makeAvi = makeAvi_->isChecked();
    // The combo index is the port number, 0 included.
    choice.port = port_->currentIndex();
    choice.tracks = {video_->isChecked(), audio1_->isChecked(), audio2_->isChecked()};
    choice.logName = logName_->text().toStdString();
    for (int i = 0; i < shows_->count(); ++i)
        choice.shows.push_back(shows_->item(i)->data(Qt::UserRole).toString().toStdString());
    return choice;
}

void CRecordTapeDlg::accept() {
    const RecordTapeChoice choice = Choice();
    ProfileStore& profile = doc_.Profile();
    profile.Write(Settings::StartHold, choice.batch.startHold);
    profile.Write(Settings::EndHold, choice.batch.endHold);
    profile.Write(Settings::Reverse, choice.batch.reverse ? 1 : 0);
    profile.Write(Settings::MakeAVI, choice.makeAvi ? 1 : 0);
    // The start timecode is stored under a key that depends on the frame rate, so each rate keeps
    // its own start.
    profile.Write(Settings::TimecodeStart(doc_.FrameRate), choice.batch.timecodeStart);
    // The port and tracks are packed into the document's VTRPort word; the profile keeps only the
    // port number.
    doc_.VTRPort = VtrRecordWord(choice.port, choice.tracks);
    profile.Write(Settings::VTRPort, choice.port);
    QDialog::accept();
}

std::optional<RecordTapeChoice> AskRecordTape(CDoc& doc, const std::vector<std::string>& shows,
                                              QWidget* parent) {
    CRecordTapeDlg dialog(doc, shows, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read after exec while the dialog still exists, from the same widgets accept just stored, so
    // the caller gets the values now in the profile and document.
    return dialog.Choice();
}
