#include "app/main_frame.h"

#include "app/batch_recorder.h"
#include "app/commands.h"
#include "app/dialogs/qt_info_dialogs.h"
#include "app/main_player_host.h"
#include "app/main_timeline_host.h"
#include "app/prompt_timecode_asker.h"
#include "app/status_bar_controls.h"
#include "app/storyboard_commands.h"
#include "model/doc.h"
#include "model/timecode.h"
#include "monitor/monitor_view.h"
#include "platform/profile_store.h"
#include "playback/cm_view.h"
#include "playback/play_clock.h"
#include "playback/player.h"
#include "playback/transport_button.h"
#include "playback/transport_layout.h"
#include "script/script_window.h"
#include "stage/info_column.h"
#include "stage/stage_view.h"
#include "timeline/qt_frame_prompter.h"
#include "timeline/timeline_view.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

CMainFrame::CMainFrame(CDoc& doc, bool pictureEdition)
    : doc_(doc), prompts_(std::make_unique<QtFramePrompter>(this)),
      asker_(std::make_unique<PromptTimecodeAsker>(doc, *prompts_)),
      infoDialogs_(std::make_unique<QtInfoDialogs>(
          doc, this,
          [this](const std::string& title, const std::string& text) -> std::optional<std::string> {
              std::string answer = text;
              if (!prompts_->AskText(answer, title))
                  return std::nullopt;
              return answer;
          })),
      timelineHost_(std::make_unique<MainTimelineHost>(*this)),
      playerHost_(std::make_unique<MainPlayerHost>(*this)),
      clock_(std::make_unique<SteadyPlayClock>()),
      player_(std::make_unique<::Player>(doc, *playerHost_, *clock_)) {
    setWindowTitle(QString::fromStdString(ShowTitle({})));
    resize(1024, 720);

    monitor_ = new CMonitor(doc_);
    topRow_ = new QSplitter(Qt::Horizontal);
    rightColumn_ = new QSplitter(Qt::Vertical);
    rightColumn_->addWidget(monitor_);
    MakeTransport();
    rightColumn_->addWidget(transport_);
    connect(monitor_, &CMonitor::DockRequested, this, [this] {
        rightColumn_->insertWidget(0, monitor_);
        SetPaneSizes(-1, -1);
    });
    connect(monitor_, &CMonitor::PlayRequested, this, [this] { player_->SetMode(::Player::Play); });
    connect(monitor_, &CMonitor::CloseRequested, this, &QWidget::close);
    connect(monitor_, &CMonitor::OpenGLUnavailable, this,
            [this](const QString& message) { statusBar()->showMessage(message); });
    stage_ = new CStage(doc_);
    stage_->SetInfoDialogs(infoDialogs_.get());
    connect(stage_, &CStage::PlayRequested, this, [this] { player_->SetMode(::Player::Play); });
    connect(stage_, &CStage::MonitorRenderRequested, monitor_, &CMonitor::Redraw);
    topRow_->addWidget(stage_);
    topRow_->addWidget(rightColumn_);

    outer_ = new QSplitter(Qt::Vertical);
    outer_->addWidget(topRow_);
    MakeTimeline();
    outer_->addWidget(timeline_);
    setCentralWidget(outer_);
    // As the window grows or shrinks, the stage column and the top row keep their sizes (and
    // the monitor its own): the timeline and the transport pane take the difference.
    for (QSplitter* splitter : {outer_, topRow_, rightColumn_}) {
        splitter->setStretchFactor(0, 0);
        splitter->setStretchFactor(1, 1);
    }
    // Laid over the timeline pane, not in a splitter, which would make it a pane of its own.
    info_ = new InfoColumn(this);
    stage_->SetInfoColumn(info_);
    // Whatever resizes the stage (the window, either splitter), the monitor keeps the show's
    // picture shape and the info column its place.
    stage_->installEventFilter(this);

    // The script window stands beside the stage, hidden until it is asked for.
    script_ = new CScriptDlg(doc_, this);

    summary_ = new QLabel;
    summary_->setObjectName("sceneAndTime");
    statusBar()->addWidget(summary_);
    MakeMenuAndToolBar(pictureEdition);
    statusControls_ = new StatusBarControls(*statusBar(), *commands_);
    statusControls_->SetScaleText(doc_.TimelineScale, doc_.FrameRate);
    connect(timeline_, &CTimeline::ScaleChanged, this,
            [this](int32_t scale) { statusControls_->SetScaleText(scale, doc_.FrameRate); });
    setAcceptDrops(true);
    for (TransportControl control :
         {TransportControl::Reverse, TransportControl::Stop, TransportControl::Play})
        mirrors_.push_back(transport_->MakeMirrorButton(control, statusBar()));
    statusBar()->installEventFilter(this);
    doc_.AddObserver(this);
}

void CMainFrame::MakeMenuAndToolBar(bool pictureEdition) {
    commands_ = new CommandSet(MenuFor(pictureEdition), this);
    commands_->FillMenuBar(*menuBar());
    toolbar_ = new QToolBar(tr("Toolbar"), this);
    toolbar_->setObjectName("toolbar");
    toolbar_->setIconSize(QSize(16, 15));
    toolbar_->setAllowedAreas(Qt::AllToolBarAreas);
    commands_->FillToolBar(*toolbar_);
    addToolBar(Qt::TopToolBarArea, toolbar_);
    WireFileCommands();
    WireEditCommands();
    WireFlipCommands();
    WireViewCommands();
    WireSetAndActorCommands();
    WireHelpCommands();
    WireScriptCommands();
    ShowPanelButtons();
}

CMainFrame::~CMainFrame() {
    doc_.RemoveObserver(this);
    batch_.reset();
    // The panes go while the player and the hosts they call are still here; play may not have
    // ended yet, and input during their going (a leave event) must not ask them where it goes.
    player_->SetPlayInputPassThrough({});
    delete outer_;
}

void CMainFrame::MakeTimeline() {
    timeline_ = new CTimeline(doc_, *timelineHost_, *infoDialogs_);
    timeline_->setMinimumSize(80, 60);
}

void CMainFrame::MakeTransport() {
    transport_ = new CMView(doc_, *player_, *playerHost_, *asker_);
    player_->SetPlayInputPassThrough(
        [this](QObject* receiver, const QEvent& event) { return TakesPlayInput(receiver, event); });
}

bool CMainFrame::TakesPlayInput(QObject* receiver, const QEvent& event) {
    if (receiver->isWindowType() || TransportTakesPlayInput(receiver, event))
        return true;
    if (receiver == timeline_->viewport() && event.type() == QEvent::MouseButtonPress) {
        const auto& press = static_cast<const QMouseEvent&>(event);
        if (press.button() == Qt::LeftButton)
            player_->Request(
                PlayRequest::PlayFromFrame(timeline_->FrameAt(press.position().toPoint())));
    }
    return false;
}

void CMainFrame::PlaceMirrorButtons() {
    const int left = statusBar()->width() / 2 - 50;
    for (int i = 0; i < static_cast<int>(mirrors_.size()); ++i)
        mirrors_[i]->setGeometry(left + 20 * i, 4, 18, 14);
}

void CMainFrame::RestoreGeometry() {
    const ProfileStore& profile = doc_.Profile();
    const QRect present = geometry();
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
    // Each side is pulled back to the screen when it lies beyond it.
    const int left = std::min(profile.Get(Settings::WindowLeft(present.left())), screen.width());
    const int top = std::min(profile.Get(Settings::WindowTop(present.top())), screen.height());
    const int right = std::min(profile.Get(Settings::WindowRight(present.right())), screen.width());
    const int bottom =
        std::min(profile.Get(Settings::WindowBottom(present.bottom())), screen.height());
    const QRect window(QPoint(left, top), QPoint(right, bottom));
    const int topRow = DefaultTopRowHeight(window);
    setGeometry(window);
    SetPaneSizes(profile.Get(Settings::StageWidth(right)),
                 profile.Get(Settings::StageHeight(topRow)));
}

int CMainFrame::DefaultTopRowHeight(const QRect& window) const {
    // Five sixths of the bottom edge, but the timeline keeps room for its scene bar, the camera
    // rows and a few actors, with the info column whole beside them rather than over the stage.
    constexpr int kTimelineHeight = 170;
    const int chrome = height() - centralWidget()->height() + outer_->handleWidth();
    return std::min(window.bottom() * 5 / 6, window.height() - chrome - kTimelineHeight);
}

namespace {

// Gives a splitter's first pane `first` pixels and the second what is left beside the handle,
// so that the first pane gets exactly what was asked.
void SetFirstPane(QSplitter& splitter, int first) {
    const int room =
        (splitter.orientation() == Qt::Horizontal ? splitter.width() : splitter.height()) -
        splitter.handleWidth();
    splitter.setSizes({first, std::max(0, room - first)});
}

} // namespace

void CMainFrame::SetPaneSizes(int stageWidth, int stageHeight) {
    if (stageWidth == 0 && stageHeight == 0)
        return;
    if (stageWidth < 0)
        stageWidth = topRow_->sizes().value(0);
    if (stageHeight < 0)
        stageHeight = outer_->sizes().value(0);
    if (stageWidth <= 0 || stageHeight <= 0 || settingPanes_)
        return;
    // Setting the sizes resizes the stage, which asks for this again.
    settingPanes_ = true;
    const int clientWidth = centralWidget()->width();
    // The monitor keeps the show's picture shape, short of taking the transport's buttons and
    // time away when the column is wide and low.
    const int pictureHeight =
        static_cast<int>((clientWidth - stageWidth - 44) * double{doc_.AspectRatio});
    const int monitorHeight =
        std::min(pictureHeight,
                 std::max(0, stageHeight - rightColumn_->handleWidth() - TransportBoxHeight()));
    SetFirstPane(*outer_, stageHeight);
    SetFirstPane(*topRow_, stageWidth);
    if (rightColumn_->indexOf(monitor_) == 0) // not while the monitor is full screen
        SetFirstPane(*rightColumn_, monitorHeight);
    settingPanes_ = false;
    PlaceInfoColumn();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == stage_ && event->type() == QEvent::Resize)
        SetPaneSizes(-1, -1);
    if (watched == statusBar() && event->type() == QEvent::Resize)
        PlaceMirrorButtons();
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::PlaceInfoColumn() {
    const QRect pane(timeline_->mapTo(this, QPoint(0, 0)), timeline_->size());
    // Never above the timeline pane, where it would cover the stage's scroll bar: a timeline
    // made shorter than the column shows the rows that fit.
    const int top = std::max(pane.top(), pane.bottom() - 155);
    info_->setGeometry(QRect(QPoint(pane.left(), top), QPoint(pane.left() + 31, pane.bottom() - 12))
                           .adjusted(3, 3, -3, -3));
    info_->raise();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    SetPaneSizes(-1, -1);
    PlaceInfoColumn();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Play stops first: the show stands still on the frame shown while the questions are up.
    player_->SetMode(::Player::Stopped);
    ProfileStore& profile = doc_.Profile();
    const QRect rect = geometry();
    // (A setting's default plays no part in writing it.)
    profile.Write(Settings::WindowLeft(0), rect.left());
    profile.Write(Settings::WindowTop(0), rect.top());
    profile.Write(Settings::WindowRight(0), rect.right());
    profile.Write(Settings::WindowBottom(0), rect.bottom());
    profile.Write(Settings::StageHeight(0), outer_->sizes().value(0));
    profile.Write(Settings::StageWidth(0), topRow_->sizes().value(0));
    // A batch under way stops the deck and comes home first.
    if (batch_->Running())
        batch_->Stop();
    // The monitor comes home from full screen, where the questions can be seen.
    if (monitor_->IsFullScreen())
        monitor_->ToggleFullScreen();
    // Changed sets, the show and the script are offered for saving before the window goes; a
    // save that did not happen keeps the window open, pictures and all.
    if (!doc_.CloseDocument()) {
        event->ignore();
        return;
    }
    // The monitor lets go of OpenGL while its window still exists.
    monitor_->DestroyGL();
    event->accept();
}

void CMainFrame::TitleChanged(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
    commands_->Update();
}

// Undo and Redo grey at once, so that their keys do nothing when there is nothing to do.
void CMainFrame::UndoChanged() {
    commands_->Update();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            OpenFile(url.toLocalFile().toStdString());
    event->acceptProposedAction();
}

void CMainFrame::RedrawViews() {
    commands_->Update();
    statusControls_->SetScaleText(doc_.TimelineScale, doc_.FrameRate);
    ShowSceneAndTime();
}

// Play moves the frame without redrawing the views: the scene and time follow it all the same.
void CMainFrame::FrameChanged(int32_t) {
    ShowSceneAndTime();
}

void CMainFrame::ShowSceneAndTime() {
    const Element* scene = doc_.FindSceneAt(doc_.CurrentFrame());
    summary_->setText(
        QString("%1  %2")
            .arg(scene ? QString::fromStdString(scene->Label()) : tr("No scene"))
            .arg(QString::fromStdString(FormatTimecode(doc_.CurrentFrame(), doc_.FrameRate))));
}
