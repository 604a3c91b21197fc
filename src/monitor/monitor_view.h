#pragma once

#include "imaging/textures.h"
#include "model/doc_observer.h"
#include "model/frame_state.h"
#include "monitor/renderer.h"
#include "platform/profile_store.h"

#include <QImage>
#include <QOpenGLWidget>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class CDoc;
class QOpenGLFramebufferObject;

// The monitor pane: the current frame through the active camera, drawn by the renderer into
// the widget's own OpenGL surface, with the camera reticle painted over it. Z or a double-click
// toggles full screen; 0 goes back to the first frame.
//
// It takes the textures the picture loader prepares and keeps a copy of each: the toolkit gives
// the widget a new OpenGL context whenever it moves to another window (full screen and back),
// and the new context gets every texture again. Until a context exists the copies wait for it.
class CMonitor : public QOpenGLWidget, public TextureUploader, public DocObserver {
    Q_OBJECT
public:
    explicit CMonitor(CDoc& doc, QWidget* parent = nullptr);
    ~CMonitor() override;

    void SetShowReticle(bool show);
    bool ShowReticle() const { return showReticle_; }
    RenderOptions& Options() { return options_; }
    void ToggleFullScreen();
    bool IsFullScreen() const { return fullScreen_; }
    // Shows every camera key of the show (or of its first scene) once, 15 ms each, reading the
    // movie frames they need, and comes back to the frame it started from. The steps run from
    // the event loop; CameraKeysShown follows the last.
    void ShowCameraKeys(bool allScenes);
    // Stops ShowCameraKeys where it is; CameraKeysShown does not follow.
    void CancelCameraKeys();
    // A picture in place of the scene, stretched over the whole pane or screen, until HideCard:
    // batch recording's title card.
    void ShowCard(const QImage& card);
    void HideCard();
    bool ShowingCard() const { return !card_.isNull(); }
    // Releases the textures while the surface and its window still exist: the main frame calls
    // this when it closes, as some drivers hang when a context goes after its window.
    void DestroyGL();
    // Draws a frame at a size of its own into a framebuffer object of the monitor's context,
    // with the textures the monitor holds, and reads it back bottom row first; the pane itself
    // is not touched. False while the monitor has no OpenGL context.
    bool RenderOffscreen(const FrameState& frame, int width, int height,
                         std::vector<uint8_t>& rgba);

    // TextureUploader
    int MaxTextureSize() const override;
    void Upload(int slot, int width, int height, const uint8_t* rgba, bool filtering,
                bool mipMapped) override;
    void Delete(int slot) override;

    // DocObserver
    void FrameChanged(int32_t frame) override;
    void RedrawViews() override;

signals:
    // The player starts when the monitor is asked to play (0 or P typed on it).
    void PlayRequested();
    // Back from full screen: the window that held the monitor puts it into its pane again.
    void DockRequested();
    // The display gave no OpenGL: the monitor stays blank.
    void OpenGLUnavailable(const QString& message);
    // ShowCameraKeys is back at the frame it started from.
    void CameraKeysShown();
    // The full-screen monitor's window was closed: the program closes, as from its main window.
    void CloseRequested();

protected:
    void initializeGL() override;
    void showEvent(QShowEvent* event) override;
    void paintGL() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The floor grid and the set are drawn as their settings say, from now on.
    void FollowDrawingSettings();
    struct PreparedTexture {
        int width, height;
        std::vector<uint8_t> rgba;
        bool filtering, mipMapped;
    };
    // The context is about to go (the widget moves to another window, or closes).
    void ReleaseTextures();
    void ShowNextCameraKey();
    // What the pane shows: the current frame, or the last frame with a scene.
    FrameState ShownFrameState();

    CDoc& doc_;
    MonitorRenderer renderer_;
    RenderOptions options_;
    std::vector<SettingWatch> watches_;
    bool showReticle_ = false;
    bool fullScreen_ = false;
    bool ready_ = false;
    int maxTextureSize_ = 16384;              // the software renderer's, until the surface says
    std::map<int, PreparedTexture> prepared_; // by slot
    QWidget* dockParent_ = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> offscreen_; // for RenderOffscreen, kept for its size
    QImage card_;
    QTimer cameraKeyTimer_;
    std::vector<int32_t> cameraKeyFrames_; // the keys' frames, then the frame to come back to
    size_t nextCameraKey_ = 0;
    std::optional<int32_t> lastSceneFrame_;
};
