#include "stage/stage_view.h"

#include "model/doc.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"
#include "stage/drawing.h"
#include "stage/info_column.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {
constexpr int kStageSize = 4000;
constexpr int kStartupMilliseconds = 3000;
} // namespace

float EnlargedScale(float scale) {
    return std::min(4.0f, scale + (scale >= 1.0f ? 0.5f : 0.25f));
}

float ShrunkScale(float scale) {
    return std::max(0.25f, scale - (scale <= 1.0f ? 0.25f : 0.5f));
}

bool NudgeCamera(KeyFrame& pose, int key, bool keypad) {
    switch (key) {
    case Qt::Key_Left:
        pose[EastWest] -= 1;
        return true;
    case Qt::Key_Right:
        pose[EastWest] += 1;
        return true;
    case Qt::Key_Up:
        pose[NorthSouth] -= 1;
        return true;
    case Qt::Key_Down:
        pose[NorthSouth] += 1;
        return true;
    case Qt::Key_Plus:
        if (!keypad)
            return false;
        pose[Width] = std::min(180.0f, pose[Width] + 1);
        return true;
    case Qt::Key_Minus:
        if (!keypad)
            return false;
        pose[Width] = std::max(0.0f, pose[Width] - 1);
        return true;
    default:
        return false;
    }
}

CStage::CStage(CDoc& doc, QWidget* parent) : QAbstractScrollArea(parent), doc_(doc) {
    ProfileStore& profile = doc_.Profile();
    plan_.Scale =
        std::clamp(static_cast<float>(profile.Get(Settings::StageScale) / 1000.0), 0.25f, 4.0f);
    plan_.CameraPathColor = profile.Get(Settings::ShowCameraPath);
    // The scroll area starts at 4000 square whatever the saved scale; zooming sets it anew.
    SetScrollSize(kStageSize);
    setFocusPolicy(Qt::StrongFocus);
    doc_.AddObserver(this);
}

CStage::~CStage() {
    doc_.RemoveObserver(this);
}

void CStage::SetScrollSize(int size) {
    horizontalScrollBar()->setRange(0, std::max(0, size - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, size - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setSingleStep(24);
    verticalScrollBar()->setSingleStep(24);
    scrollSize_ = size;
}

QPoint CStage::ScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CStage::SetCameraPathColor(int32_t color) {
    plan_.CameraPathColor = color;
    doc_.Profile().Write(Settings::ShowCameraPath, color);
    Refresh();
}

void CStage::Enlarge() {
    SetScale(EnlargedScale(plan_.Scale));
}

void CStage::Shrink() {
    SetScale(ShrunkScale(plan_.Scale));
}

void CStage::SetScale(float scale) {
    plan_.Scale = scale;
    SetScrollSize(static_cast<int>(plan_.Scale * kStageSize));
    doc_.Profile().Write(Settings::StageScale, static_cast<int>(plan_.Scale * 1000 + 0.5f));
    ShowCameraInfo();
    Refresh();
}

void CStage::ShowCameraInfo() {
    if (info_)
        info_->Show(doc_.Camera.Key, plan_.Scale);
}

void CStage::BeginStartup() {
    // The message waits for the paint to finish: no dialog opens inside a paint event.
    if (screen() && screen()->depth() < 9)
        QTimer::singleShot(0, this, [this] {
            doc_.Prompts().ShowMessage("This Program Requires More than 256 Colors!");
        });
    showingStartup_ = true;
    // The wait lets the program run on; a key or a click ends it early.
    QTimer::singleShot(kStartupMilliseconds, this, &CStage::EndStartup);
}

void CStage::EndStartup() {
    if (!showingStartup_)
        return;
    showingStartup_ = false;
    CenterCamera(false);
    ShowCameraInfo();
    viewport()->update();
    doc_.RedrawViews();
}

void CStage::keyPressEvent(QKeyEvent* event) {
    if (showingStartup_) {
        EndStartup();
        return;
    }
    // The arrows move the camera here; they do not scroll the view.
    const bool nudged =
        NudgeCamera(doc_.Camera.Key, event->key(), event->modifiers().testFlag(Qt::KeypadModifier));
    if (nudged)
        Refresh();
    else
        QAbstractScrollArea::keyPressEvent(event);
    ShowCameraInfo();
}

void CStage::mousePressEvent(QMouseEvent* event) {
    if (showingStartup_) {
        EndStartup();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CStage::CenterCamera(bool refresh) {
    const KeyFrame& camera = doc_.Camera.Key;
    const QPoint middle(viewport()->width() / 2, viewport()->height() / 2);
    // The scroll bars keep the view inside the stage.
    horizontalScrollBar()->setValue(StageToLogical(camera[EastWest], plan_.Scale) - middle.x());
    verticalScrollBar()->setValue(StageToLogical(camera[NorthSouth], plan_.Scale) - middle.y());
    if (refresh)
        Refresh();
}

void CStage::Refresh() {
    doc_.RedrawViews();
}

void CStage::FrameChanged(int32_t) {
    // A new frame brings the camera's pose at that frame; the column waits for the start-up
    // picture to go.
    if (!firstPaint_ && !showingStartup_)
        ShowCameraInfo();
    viewport()->update();
}

void CStage::RedrawViews() {
    viewport()->update();
}

void CStage::TellDocumentWhereTheViewIs() {
    StageViewGeometry& view = doc_.StageView;
    view.ClientWidth = viewport()->width();
    view.ClientHeight = viewport()->height();
    // Stage units: the scroll position added, divided by the scale, truncated.
    view.CenterEastWest =
        static_cast<int>((view.ClientWidth / 2 + ScrollPosition().x()) / double{plan_.Scale});
    view.CenterNorthSouth =
        static_cast<int>((view.ClientHeight / 2 + ScrollPosition().y()) / double{plan_.Scale});
}

void CStage::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    SetScrollSize(scrollSize_);
    TellDocumentWhereTheViewIs();
}

void CStage::scrollContentsBy(int, int) {
    TellDocumentWhereTheViewIs();
    viewport()->update();
}

void CStage::paintEvent(QPaintEvent*) {
    if (firstPaint_) {
        firstPaint_ = false;
        BeginStartup();
    }
    const QSize size = viewport()->size();
    if (buffer_.size() != size)
        buffer_ = QImage(size, QImage::Format_RGB32);
    {
        QPainter painter(&buffer_);
        const QPoint scroll = ScrollPosition();
        painter.translate(-scroll);
        const Surface surface(painter);
        StagePainter(doc_, plan_)
            .Paint(surface, QRect(scroll, size), QSize(scrollSize_, scrollSize_));
        if (showingStartup_) {
            static const QImage startup(":/startup.png");
            DrawBitmap(surface,
                       scroll + QPoint((size.width() - startup.width()) / 2,
                                       (size.height() - startup.height()) / 2),
                       startup);
        }
    }
    QPainter(viewport()).drawImage(0, 0, buffer_);
}
