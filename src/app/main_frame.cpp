#include "app/main_frame.h"

#include "model/doc.h"
#include "model/timecode.h"
#include "monitor/monitor_view.h"
#include "platform/profile_store.h"
#include "stage/info_column.h"
#include "stage/stage_view.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

CMainFrame::CMainFrame(CDoc& doc) : doc_(doc) {
    setWindowTitle(QString::fromStdString(ShowTitle({})));
    resize(1024, 720);

    monitor_ = new CMonitor(doc_);
    monitor_->Options() = {doc_.Profile().GetFlag(Settings::ShowGrid),
                           doc_.Profile().GetFlag(Settings::ShowSet)};
    topRow_ = new QSplitter(Qt::Horizontal);
    rightColumn_ = new QSplitter(Qt::Vertical);
    rightColumn_->addWidget(monitor_);
    rightColumn_->addWidget(MakePane(tr("Transport")));
    connect(monitor_, &CMonitor::DockRequested, this,
            [this] { rightColumn_->insertWidget(0, monitor_); });
    connect(monitor_, &CMonitor::OpenGLUnavailable, this,
            [this](const QString& message) { statusBar()->showMessage(message); });
    stage_ = new CStage(doc_);
    topRow_->addWidget(stage_);
    topRow_->addWidget(rightColumn_);

    outer_ = new QSplitter(Qt::Vertical);
    outer_->addWidget(topRow_);
    timeline_ = MakePane(tr("Timeline"));
    outer_->addWidget(timeline_);
    setCentralWidget(outer_);
    // Laid over the timeline pane, not in a splitter, which would make it a pane of its own.
    info_ = new InfoColumn(this);
    stage_->SetInfoColumn(info_);
    connect(outer_, &QSplitter::splitterMoved, this, [this] { PlaceInfoColumn(); });

    summary_ = new QLabel;
    statusBar()->addPermanentWidget(summary_);
    doc_.AddObserver(this);
}

CMainFrame::~CMainFrame() {
    doc_.RemoveObserver(this);
}

QWidget* CMainFrame::MakePane(const QString& name) {
    // Each pane's view arrives with its own part of the program; until then it is a named frame.
    auto* pane = new QLabel(name);
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameShape(QFrame::StyledPanel);
    pane->setMinimumSize(80, 60);
    pane->setObjectName(name);
    return pane;
}

void CMainFrame::RestoreGeometry() {
    ProfileStore& profile = doc_.Profile();
    const QRect present = geometry();
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
    // Each side is pulled back to the screen when it lies beyond it.
    auto read = [&](const char* key, int fallback, int limit) {
        return std::min(profile.GetProfileInt(Settings::WindowSection, key, fallback), limit);
    };
    const int left = read(Settings::WindowLeft, present.left(), screen.width());
    const int top = read(Settings::WindowTop, present.top(), screen.height());
    const int right = read(Settings::WindowRight, present.right(), screen.width());
    const int bottom = read(Settings::WindowBottom, present.bottom(), screen.height());
    setGeometry(QRect(QPoint(left, top), QPoint(right, bottom)));
    SetPaneSizes(
        profile.GetProfileInt(Settings::WindowSection, Settings::StageWidth, right * 3 / 4),
        profile.GetProfileInt(Settings::WindowSection, Settings::StageHeight, bottom * 5 / 6));
}

void CMainFrame::SetPaneSizes(int stageWidth, int stageHeight) {
    if (stageWidth == 0 && stageHeight == 0)
        return;
    if (stageWidth < 0)
        stageWidth = topRow_->sizes().value(0);
    if (stageHeight < 0)
        stageHeight = outer_->sizes().value(0);
    if (stageWidth <= 0 || stageHeight <= 0)
        return;
    const int clientWidth = centralWidget()->width();
    const int monitorHeight =
        static_cast<int>((clientWidth - stageWidth - 44) * double{doc_.AspectRatio});
    topRow_->setSizes({stageWidth, std::max(0, clientWidth - stageWidth)});
    outer_->setSizes({stageHeight, std::max(0, centralWidget()->height() - stageHeight)});
    rightColumn_->setSizes({monitorHeight, std::max(0, stageHeight - monitorHeight)});
    PlaceInfoColumn();
}

void CMainFrame::PlaceInfoColumn() {
    const QRect pane(timeline_->mapTo(this, QPoint(0, 0)), timeline_->size());
    // Always its full height, over whatever lies above when the timeline pane is shorter, so
    // that every row shows.
    const int top = pane.bottom() - 155;
    info_->setGeometry(QRect(QPoint(pane.left(), top), QPoint(pane.left() + 31, pane.bottom() - 12))
                           .adjusted(3, 3, -3, -3));
    info_->raise();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    PlaceInfoColumn();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    ProfileStore& profile = doc_.Profile();
    const QRect rect = geometry();
    profile.WriteProfileInt(Settings::WindowSection, Settings::WindowLeft, rect.left());
    profile.WriteProfileInt(Settings::WindowSection, Settings::WindowTop, rect.top());
    profile.WriteProfileInt(Settings::WindowSection, Settings::WindowRight, rect.right());
    profile.WriteProfileInt(Settings::WindowSection, Settings::WindowBottom, rect.bottom());
    profile.WriteProfileInt(Settings::WindowSection, Settings::StageHeight,
                            outer_->sizes().value(0));
    profile.WriteProfileInt(Settings::WindowSection, Settings::StageWidth,
                            topRow_->sizes().value(0));
    // Changed sets, the show and the script are offered for saving before the window goes.
    doc_.CloseDocument();
    event->accept();
}

void CMainFrame::TitleChanged(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void CMainFrame::RedrawViews() {
    const Element* scene = doc_.FindSceneAt(doc_.CurrentFrame);
    summary_->setText(
        QString("%1  %2")
            .arg(scene ? QString::fromStdString(scene->Label()) : tr("No scene"))
            .arg(QString::fromStdString(FormatTimecode(doc_.CurrentFrame, doc_.FrameRate))));
}
