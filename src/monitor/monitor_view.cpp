/*
 * The monitor pane makes a MonitorSurface whose draw callback is Draw, puts it in a window
 * container, and answers document frame changes and drawing settings with a queued redraw. Every
 * OpenGL step (texture upload and delete, offscreen render, teardown) first makes the surface's
 * context current and returns at once when it cannot. Draw shows the title card when one is set,
 * otherwise the renderer's picture of ShownFrameState with the reticle painted over it. The camera
 * key preview walks a list of frames with a single-shot timer, and keys and double-clicks on the
 * surface arrive through the event filter.
 */
#include "monitor/monitor_view.h"

#include "model/doc.h"
#include "model/frame_state.h"
#include "monitor/monitor_surface.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QOpenGLFramebufferObject>
#include <QOpenGLPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The pause between camera keys; the timer is set precise below so each key shows for about this
// long.
constexpr int kCameraKeyMilliseconds = 15;
} // namespace

CMonitor::CMonitor(CDoc& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
    setMinimumSize(40, 30);
    surface_ = new MonitorSurface([this](int width, int height) { Draw(width, height); });
    // Once clicked, the surface is a window of its own that takes keys and the mouse itself, so
    // they are handled in eventFilter.
    surface_->installEventFilter(this);
    connect(surface_, &MonitorSurface::Presented, this, &CMonitor::FramePresented);
    QWidget* container = QWidget::createWindowContainer(surface_, this);
    container->setFocusPolicy(Qt::StrongFocus);
    // Focus given to the monitor goes to the container, so typed keys reach the surface.
    setFocusProxy(container);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
    cameraKeyTimer_.setSingleShot(true);
    cameraKeyTimer_.setTimerType(Qt::PreciseTimer);
    connect(&cameraKeyTimer_, &QTimer::timeout, this, &CMonitor::ShowNextCameraKey);
    FollowDrawingSettings();
    InitializeGL();
    doc_.AddObserver(this);
}

void CMonitor::FollowDrawingSettings() {
    ProfileStore& profile = doc_.Profile();
    // Each setting's present value is copied into its flag now, and the watch then sets the flag
    // from later values (any positive value is on) and asks for a redraw; the flag is a member of
    // options_, so the reference stays valid while the monitor exists.
    const auto follow = [&](const IntSetting& setting, bool& flag) {
        flag = profile.GetFlag(setting);
        watches_.push_back(profile.OnChange(setting, [this, &flag](int value) {
            flag = value > 0;
            Redraw();
        }));
    };
    follow(Settings::ShowGrid, options_.ShowGrid);
    follow(Settings::ShowSet, options_.ShowSet);
}

void CMonitor::InitializeGL() {
    // Without a context the renderer is never initialised; HasOpenGL then reports false and
    // showEvent says so.
    if (!surface_->MakeCurrent())
        return;
    renderer_.Initialize();
    renderer_.MaxTextureSize(); // asked now, while the context is current, and kept
    surface_->DoneCurrent();
}

CMonitor::~CMonitor() {
    doc_.RemoveObserver(this);
    // When the main frame has already called DestroyGL, this call only stops the timer: the
    // released context makes MakeCurrent fail.
    DestroyGL();
}

bool CMonitor::HasOpenGL() const {
    return surface_->HasContext();
}

void CMonitor::SetShowReticle(bool show) {
    showReticle_ = show;
    Redraw();
}

void CMonitor::Redraw() {
    // Queued: many calls before the event loop runs give one picture.
    surface_->PresentLater();
}

void CMonitor::RenderNow() {
    // Drawn before returning; Present clears the pending flag, so a queued redraw asked for
    // earlier is then skipped.
    surface_->Present();
}

int CMonitor::MaxTextureSize() const {
    return renderer_.MaxTextureSize();
}

void CMonitor::Upload(int slot, int width, int height, const uint8_t* rgba, bool filtering,
                      bool mipMapped) {
    if (!surface_->MakeCurrent())
        return;
    renderer_.Upload(slot, width, height, rgba, filtering, mipMapped);
    surface_->DoneCurrent();
    // Only an upload asks for a redraw, so the picture shows the new texture; Delete draws
    // nothing.
    Redraw();
}

void CMonitor::Delete(int slot) {
    if (!surface_->MakeCurrent())
        return;
    renderer_.Delete(slot);
    surface_->DoneCurrent();
}

void CMonitor::DestroyGL() {
    cameraKeyTimer_.stop();
    // With no context (never made or already released) nothing is released.
    if (!surface_->MakeCurrent())
        return;
    renderer_.ReleaseTextures();
    // The framebuffer object is freed while its context is current.
    offscreen_.reset();
    surface_->DoneCurrent();
    // From here on MakeCurrent fails, so every later OpenGL call in the monitor returns early.
    surface_->ReleaseContext();
}

bool CMonitor::RenderOffscreen(const FrameState& frame, int width, int height,
                               std::vector<uint8_t>& rgba) {
    if (!surface_->MakeCurrent())
        return false;
    // Kept between calls and made again only on a size change: two renders at 640 x 480 share one,
    // and a render at 1280 x 720 then replaces it.
    if (!offscreen_ || offscreen_->size() != QSize(width, height))
        offscreen_ = std::make_unique<QOpenGLFramebufferObject>(
            width, height, QOpenGLFramebufferObject::CombinedDepthStencil);
    offscreen_->bind();
    // The given frame is drawn, not ShownFrameState, so the pane's remembered last scene frame is
    // left as it is.
    renderer_.RenderScene(doc_, frame, width, height, options_);
    rgba.resize(static_cast<size_t>(width) * height * 4);
    // Rows are packed without padding, so the buffer is exactly width x height x 4 bytes: 3 x 2
    // pixels give 24.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Read bottom row first, as OpenGL keeps it; unlike OffscreenContext::ReadPixels, no rows are
    // flipped.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    offscreen_->release();
    surface_->DoneCurrent();
    return true;
}

void CMonitor::Draw(int width, int height) {
    // A title card replaces both the scene and the reticle.
    if (!card_.isNull()) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawCard();
        return;
    }
    if (!renderer_.RenderScene(doc_, ShownFrameState(), width, height, options_))
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (showReticle_)
        DrawReticle();
}

void CMonitor::DrawReticle() {
    // The reticle lies over the picture, never in it.
    const ReticleFrame frame = Reticle(surface_->width(), surface_->height(), doc_.ReticleRatio);
    // The device is sized in device pixels while the painter works in logical ones through the
    // ratio, matching the reticle frame worked out from the surface's logical size.
    QOpenGLPaintDevice device(surface_->size() * surface_->devicePixelRatio());
    device.setDevicePixelRatio(surface_->devicePixelRatio());
    QPainter painter(&device);
    const QRect rect(QPoint(frame.left, frame.top), QPoint(frame.right, frame.bottom));
    // A 3-pixel white pen first, then a 1-pixel black one over it, so the outline shows on light
    // and dark pictures alike.
    for (const auto& [colour, pen] : {std::pair{Qt::white, 3}, std::pair{Qt::black, 1}}) {
        painter.setPen(QPen(colour, pen));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect, frame.corner / 2.0, frame.corner / 2.0);
    }
}

void CMonitor::DrawCard() {
    QOpenGLPaintDevice device(surface_->size() * surface_->devicePixelRatio());
    device.setDevicePixelRatio(surface_->devicePixelRatio());
    QPainter painter(&device);
    // Stretched to the surface's logical size, whatever the image's own size.
    painter.drawImage(QRect(QPoint(0, 0), surface_->size()), card_);
}

FrameState CMonitor::ShownFrameState() {
    FrameState frame = CurrentFrameState(doc_);
    // Where no scene is the show holds no picture: the last one stays, as the states still
    // stand where it was shown, rather than a black pane.
    if (frame.Scene)
        lastSceneFrame_ = frame.Frame;
    else if (lastSceneFrame_)
        frame = StandingFrameState(doc_, *lastSceneFrame_);
    // Until some frame with a scene has been shown, a frame without one is returned as it is.
    return frame;
}

void CMonitor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Checked on every show, so the signal goes out each time the pane appears without a context.
    if (!HasOpenGL())
        emit OpenGLUnavailable(tr("The monitor cannot show the scene: no OpenGL context "
                                  "could be made on this display."));
}

void CMonitor::ShowCameraKeys(bool allScenes) {
    cameraKeyFrames_.clear();
    // With allScenes false only scene 0 is read, and none at all when the show has no scenes, as
    // min(1, 0) is 0.
    const int scenes = allScenes ? doc_.SceneCount() : std::min(1, doc_.SceneCount());
    for (int i = 0; i < scenes; ++i) {
        // Scenes without a camera add nothing; a camera starting at frame 100 with a key at 12
        // adds frame 112.
        if (const Element* camera = doc_.CameraOf(doc_.Scene(i)))
            for (const KeyFrame& key : camera->Keys())
                cameraKeyFrames_.push_back(camera->StartFrame + key.Frame);
    }
    // The current frame goes last so the run ends where it began; with no keys it is the only
    // entry and CameraKeysShown follows at once.
    cameraKeyFrames_.push_back(doc_.CurrentFrame());
    nextCameraKey_ = 0;
    ShowNextCameraKey();
}

void CMonitor::CancelCameraKeys() {
    // The document stays at whichever key was shown last.
    cameraKeyTimer_.stop();
    cameraKeyFrames_.clear();
    nextCameraKey_ = 0;
}

void CMonitor::ShowCard(const QImage& card) {
    card_ = card;
    // Drawn at once rather than queued, so the card is up (while the surface is exposed) when this
    // returns.
    RenderNow();
}

void CMonitor::HideCard() {
    card_ = QImage();
    Redraw();
}

void CMonitor::ShowNextCameraKey() {
    if (nextCameraKey_ >= cameraKeyFrames_.size())
        return;
    // Each step moves the document and draws at once; only when more frames remain is the timer
    // started for the next step.
    doc_.GoToFrame(cameraKeyFrames_[nextCameraKey_++], false);
    RenderNow();
    if (nextCameraKey_ < cameraKeyFrames_.size())
        cameraKeyTimer_.start(kCameraKeyMilliseconds);
    else
        emit CameraKeysShown();
}

void CMonitor::FrameChanged(int32_t) {
    // The frame is read again from the document in ShownFrameState.
    Redraw();
}

void CMonitor::RedrawViews() {
    Redraw();
}

void CMonitor::ToggleFullScreen() {
    // The monitor leaves its pane for a window of its own over the whole screen, and comes
    // back into the pane it left. The size is set here: without a window manager a request
    // for full screen does nothing. The surface's own window goes first and is made anew when the
    // monitor shows in its new place (its context stays): the toolkit would otherwise leave it
    // in a window that it replaces while the move settles.
    surface_->destroy();
    if (!fullScreen_) {
        // The pane's parent is remembered for the way back.
        dockParent_ = parentWidget();
        const QRect screen = this->screen()->geometry();
        setParent(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // One pixel short of the screen each way: a 1920 x 1080 screen gives 1919 x 1079.
        setGeometry(screen.x(), screen.y(), screen.width() - 1, screen.height() - 1);
        surface_->setCursor(Qt::BlankCursor);
        fullScreen_ = true;
        show();
        raise();
        activateWindow();
    } else {
        surface_->unsetCursor();
        setParent(dockParent_);
        fullScreen_ = false;
        // DockRequested lets the window that held the monitor put it in its pane again before it
        // is shown.
        emit DockRequested();
        show();
    }
    // Focus goes through the proxy to the container, so keys keep reaching the monitor in either
    // place.
    setFocus();
    Redraw();
}

void CMonitor::closeEvent(QCloseEvent* event) {
    // Only a monitor that is a window of its own (full screen) is closed from outside.
    event->ignore();
    emit CloseRequested();
}

bool CMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != surface_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        // Keys that are not the monitor's return false, so the surface still gets them.
        return KeyPressed(static_cast<const QKeyEvent&>(*event));
    case QEvent::MouseButtonDblClick:
        ToggleFullScreen();
        return true;
    default:
        return false;
    }
}

void CMonitor::keyPressEvent(QKeyEvent* event) {
    if (!KeyPressed(*event))
        QWidget::keyPressEvent(event);
}

bool CMonitor::KeyPressed(const QKeyEvent& event) {
    // Typed characters only: Control-R is the reticle's command, not R.
    const QString typed = event.text().toUpper();
    // Upper-casing lets o match too; 0 or O rewinds to frame 0 before asking to play, while P or R
    // only ask.
    if (typed == "0" || typed == "O") {
        doc_.GoToFrame(0, true);
        emit PlayRequested();
    } else if (typed == "P" || typed == "R") {
        emit PlayRequested();
    } else if (typed == "Z") {
        ToggleFullScreen();
    } else {
        return false;
    }
    return true;
}
