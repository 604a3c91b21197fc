#include "stage/stage_view.h"

#include "imaging/drawing.h"
#include "model/doc.h"
#include "model/info_dialog_calls.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"
#include "stage/info_column.h"
#include "stage/stage_hits.h"

#include <QKeyEvent>
#include <QMouseEvent>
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

CStage::CStage(CDoc& doc, QWidget* parent) : QAbstractScrollArea(parent), doc_(doc), editor_(doc) {
    ProfileStore& profile = doc_.Profile();
    plan_ = StagePlanFromSettings(profile);
    // Show Monitor on Drag and Snap to Grid start as they were left, and follow their settings.
    const auto follow = [&](const IntSetting& setting, bool& flag) {
        flag = profile.Get(setting) != 0;
        watches_.push_back(profile.OnChange(setting, [&flag](int value) { flag = value != 0; }));
    };
    follow(Settings::ShowOnDrag, showOnDrag_);
    follow(Settings::GridSnap, editor_.GridSnap);
    viewport()->setMouseTracking(true);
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
    // The view first comes to the show's camera; a new show's camera is then set up in its
    // middle, while an opened show's keeps its keyed pose (Add Key would write it back).
    ScrollToCamera();
    if (!cameraIsTheShows_)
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
    const int key = event->key();
    if (key == Qt::Key_Shift)
        doc_.ShiftDown = true;
    // The arrows move the camera here; they do not scroll the view.
    if (NudgeCamera(doc_.Camera.Key, key, event->modifiers().testFlag(Qt::KeypadModifier))) {
        Refresh();
    } else if (key == Qt::Key_0 || key == Qt::Key_O || key == Qt::Key_P) {
        if (key != Qt::Key_P)
            doc_.SetCurrentFrame(0);
        emit PlayRequested();
    } else if (key != Qt::Key_Shift) {
        QAbstractScrollArea::keyPressEvent(event);
    }
    ShowCameraInfo();
}

void CStage::keyReleaseEvent(QKeyEvent* event) {
    doc_.ShiftDown = false;
    QAbstractScrollArea::keyReleaseEvent(event);
}

void CStage::mousePressEvent(QMouseEvent* event) {
    if (showingStartup_) {
        EndStartup();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const Qt::KeyboardModifiers keys = event->modifiers();
    const int code =
        editor_.ButtonDown(event->position().toPoint(), ScrollPosition(), plan_.Scale, cameraScale_,
                           {keys.testFlag(Qt::ShiftModifier), keys.testFlag(Qt::ControlModifier)});
    // The camera's glyph turns into its rubber band at once.
    if (code != HitCode::None && code < HitCode::ActorMove)
        XorDragged(code);
}

void CStage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint client = event->position().toPoint();
    // Moves outside the view are not the view's: a drag goes on when the pointer comes back.
    if (!viewport()->rect().contains(client))
        return;
    const int mode = editor_.DragMode;
    if (mode == HitCode::None) {
        HoverCursor(client);
        return;
    }
    XorDragged(mode);
    const std::optional<KeyFrame> pose = editor_.DragStep(client, ScrollPosition(), plan_.Scale);
    XorDragged(mode);
    // A drag with nothing to move leaves the column as it is.
    if (pose)
        ShowInfo(pose);
    if (showOnDrag_)
        emit MonitorRenderRequested();
    if (mode < HitCode::WallMove)
        viewport()->setCursor(cursors_.For(mode, doc_.ShiftDown));
}

void CStage::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint client = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        OpenInfoDialog(client);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const StageEditor::Release release =
        editor_.ButtonUp(client, ScrollPosition(), plan_.Scale, cameraScale_,
                         event->modifiers().testFlag(Qt::ShiftModifier));
    ShowInfo(release.pose);
    if (release.actorsChanged)
        doc_.RedrawViews(); // the timeline shows the selection too
    if (release.actorsChanged || release.panelsChanged) {
        stale_ = true;
        viewport()->update();
    }
    if (release.refresh)
        Refresh();
}

void CStage::OpenInfoDialog(QPoint client) {
    if (!dialogs_)
        return;
    const StageHitTester hits{doc_, plan_.Scale, cameraScale_};
    const QPoint p = client + ScrollPosition();
    int index = -1;
    if (hits.HitActor(p, false) != HitCode::None) {
        Element* actor = hits.ActorUnder(p);
        if (!actor)
            return;
        doc_.SaveUndo(actor);
        const std::optional<InfoChanges> changes = dialogs_->ActorInfo(*actor);
        if (changes && (changes->picture || changes->keyColor))
            doc_.Pictures().LoadActorPicture(*actor, false);
        Refresh();
    } else if (hits.HitPanel(p, false, &index) != HitCode::None) {
        Element* scene = doc_.SceneAt(doc_.CurrentFrame());
        // An undo copy of the scene holds its set: Undo puts the panel back.
        doc_.SaveUndo(scene);
        ::Panel& panel = scene->GetSet()->Panels[static_cast<size_t>(index)];
        const std::optional<InfoChanges> changes = dialogs_->PanelInfo(panel);
        if (changes) {
            scene->GetSet()->Modified = true;
            if (changes->picture || changes->keyColor)
                doc_.Pictures().LoadPanelPicture(panel);
        }
        Refresh();
    }
}

void CStage::HoverCursor(QPoint client) {
    const StageHitTester hits{doc_, plan_.Scale, cameraScale_};
    const QPoint p = client + ScrollPosition();
    int code = hits.HitCamera(p);
    if (code == HitCode::None)
        code = hits.HitActor(p, true);
    if (code == HitCode::None)
        code = hits.HitPanel(p, true);
    // Over nothing the pane's own arrow shows again: a handle's cursor there would promise a
    // drag that a press cannot start.
    if (code == HitCode::None)
        viewport()->unsetCursor();
    else
        viewport()->setCursor(cursors_.For(code, doc_.ShiftDown));
}

void CStage::XorDragged(int mode) {
    // Nothing is on the screen yet to band over.
    if (buffer_.isNull())
        return;
    {
        QPainter painter(&buffer_);
        painter.translate(-ScrollPosition());
        const Surface surface(painter);
        const StagePainter stage(doc_, CurrentFrameState(doc_), plan_);
        if (mode >= HitCode::WallMove)
            stage.XorPanels(surface);
        else if (mode >= HitCode::ActorMove)
            stage.XorActors(surface);
        else
            stage.XorCamera(surface);
    }
    viewport()->update();
}

void CStage::ShowInfo(const std::optional<KeyFrame>& pose) {
    if (info_)
        info_->Show(pose, plan_.Scale);
}

bool CStage::LockSet() const {
    return doc_.LockSet;
}

void CStage::ToggleCameraPath() {
    if (plan_.CameraPathColor == -1)
        plan_.CameraPathColor = doc_.Prompts().AskColor(0).value_or(0);
    else
        plan_.CameraPathColor = -1;
    doc_.Profile().Write(Settings::ShowCameraPath, plan_.CameraPathColor);
    stale_ = true;
    viewport()->update();
}

void CStage::ToggleLockSet() {
    doc_.LockSet = !doc_.LockSet;
    if (doc_.LockSet)
        if (Element* scene = doc_.SceneAt(doc_.CurrentFrame()); scene && scene->GetSet())
            scene->GetSet()->SelectAllPanels(false);
    Refresh();
}

void CStage::AddOrResetKeyFrame() {
    doc_.SetKeyFrame(doc_.CurrentFrame(), doc_.ShiftDown);
}

void CStage::CenterCamera(bool refresh) {
    KeyFrame& camera = doc_.Camera.Key;
    const QPoint middle(viewport()->width() / 2, viewport()->height() / 2);
    if (middle.x() >= 100) {
        const QPoint logical = middle + ScrollPosition();
        camera[EastWest] = static_cast<float>(logical.x() / double{plan_.Scale});
        camera[NorthSouth] = static_cast<float>(logical.y() / double{plan_.Scale});
    } else {
        // Too narrow to tell: where the pane's saved size puts it.
        ProfileStore& profile = doc_.Profile();
        camera[EastWest] = static_cast<float>(profile.Get(Settings::StageViewWidth));
        camera[NorthSouth] = static_cast<float>(profile.Get(Settings::StageViewHeight));
    }
    camera[UpDown] = doc_.StageUnits == 1 ? 150.0f : 60.0f;
    camera[Pan] = 0;
    camera[Tilt] = 0;
    camera[Width] = 25;
    if (doc_.RostrumMode) {
        camera[UpDown] = 200;
        camera[Tilt] = -90;
        Element* scene = doc_.SceneAt(doc_.CurrentFrame());
        const Element* current = scene ? doc_.CameraOf(scene) : nullptr;
        if (current && current->ChildCount() > 0) {
            camera[EastWest] = current->GetChild(0)->State[EastWest];
            camera[NorthSouth] = current->GetChild(0)->State[NorthSouth];
        }
    }
    if (refresh)
        Refresh();
}

void CStage::ScrollToCamera() {
    const KeyFrame& camera = doc_.Camera.Key;
    const QPoint middle(viewport()->width() / 2, viewport()->height() / 2);
    // The scroll bars keep the view inside the stage.
    horizontalScrollBar()->setValue(StageToLogical(camera[EastWest], plan_.Scale) - middle.x());
    verticalScrollBar()->setValue(StageToLogical(camera[NorthSouth], plan_.Scale) - middle.y());
}

void CStage::ShowOpened() {
    cameraIsTheShows_ = true;
    ScrollToCamera();
}

void CStage::Refresh() {
    doc_.RedrawViews();
}

void CStage::FrameChanged(int32_t) {
    stale_ = true;
    // A new frame brings the camera's pose at that frame; the column waits for the start-up
    // picture to go.
    if (!firstPaint_ && !showingStartup_)
        ShowCameraInfo();
    viewport()->update();
}

void CStage::RedrawViews() {
    stale_ = true;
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
    stale_ = true;
    viewport()->update();
}

void CStage::paintEvent(QPaintEvent*) {
    if (firstPaint_) {
        firstPaint_ = false;
        BeginStartup();
    }
    const QSize size = viewport()->size();
    if (buffer_.size() != size) {
        buffer_ = QImage(size, QImage::Format_RGB32);
        stale_ = true;
    }
    // During a drag the buffer holds the rubber bands: it is shown as it is.
    if (stale_) {
        stale_ = false;
        cameraScale_ = plan_.Scale;
        QPainter painter(&buffer_);
        const QPoint scroll = ScrollPosition();
        painter.translate(-scroll);
        const Surface surface(painter);
        StagePainter(doc_, CurrentFrameState(doc_), plan_)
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
