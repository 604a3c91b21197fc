#include "stage/stage_view.h"

#include "model/doc.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"
#include "stage/drawing.h"
#include "stage/info_column.h"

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
    if (screen() && screen()->depth() < 9)
        doc_.Prompts().ShowMessage("This Program Requires More than 256 Colors!");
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
    QAbstractScrollArea::keyPressEvent(event);
}

void CStage::mousePressEvent(QMouseEvent* event) {
    if (showingStartup_) {
        EndStartup();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CStage::CenterCamera(bool refresh) {
    const QPoint middle(viewport()->width() / 2, viewport()->height() / 2);
    double eastWest, northSouth;
    if (middle.x() >= 100) {
        eastWest = (middle.x() + ScrollPosition().x()) / double{plan_.Scale};
        northSouth = (middle.y() + ScrollPosition().y()) / double{plan_.Scale};
    } else {
        ProfileStore& profile = doc_.Profile();
        eastWest = profile.Get(Settings::StageViewWidth);
        northSouth = profile.Get(Settings::StageViewHeight);
    }
    KeyFrame& key = doc_.Camera.Key;
    key[UpDown] = doc_.StageUnits == 1 ? 150.0f : 60.0f;
    key[Pan] = 0;
    key[Tilt] = 0;
    key[Width] = 25;
    key[EastWest] = static_cast<float>(static_cast<int>(eastWest));
    key[NorthSouth] = static_cast<float>(static_cast<int>(northSouth));
    if (doc_.RostrumMode) {
        key[UpDown] = 200;
        key[Tilt] = -90;
        const Element* camera = doc_.CameraOf(doc_.FindSceneAt(doc_.CurrentFrame));
        if (const Element* child = camera ? camera->GetChild(0) : nullptr) {
            key[EastWest] = child->State[EastWest];
            key[NorthSouth] = child->State[NorthSouth];
        }
    }
    if (refresh)
        Refresh();
}

void CStage::Refresh() {
    doc_.RedrawViews();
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
        StagePainter(doc_, plan_)
            .Paint(painter, QRect(scroll, size), QSize(scrollSize_, scrollSize_));
        if (showingStartup_) {
            static const QImage startup(":/startup.png");
            SetDrawingSurface(&painter);
            DrawBitmap(scroll + QPoint((size.width() - startup.width()) / 2,
                                       (size.height() - startup.height()) / 2),
                       startup);
            SetDrawingSurface(nullptr);
        }
    }
    QPainter(viewport()).drawImage(0, 0, buffer_);
}
