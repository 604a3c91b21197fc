#pragma once

#include "imaging/textures.h"
#include "model/doc_observer.h"
#include "model/frame_state.h"
#include "monitor/renderer.h"
#include "platform/profile_store.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class CDoc;
class MonitorSurface;
class QOpenGLFramebufferObject;

// The monitor pane: the current frame through the active camera, drawn by the renderer on a
// surface of the monitor's own (held in the pane), with the camera reticle painted over it. Z
// or a double-click toggles full screen; 0 goes back to the first frame.
//
// The surface's OpenGL context lives as long as the monitor, in the pane and full screen alike,
// so the textures the picture loader uploads stay in it until the monitor lets go of OpenGL.
class CMonitor : public QWidget, public TextureUploader, public DocObserver {
    Q_OBJECT
public:
    explicit CMonitor(CDoc& doc, QWidget* parent = nullptr);
    ~CMonitor() override;

    // False when the display gave no OpenGL: the monitor stays blank.
    bool HasOpenGL() const;
    void SetShowReticle(bool show);
    bool ShowReticle() const { return showReticle_; }
    RenderOptions& Options() { return options_; }
    // Asks for the picture to be drawn again, once, from the event loop.
    void Redraw();
    // Draws the picture and shows it before returning, as play needs.
    void RenderNow();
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
    // Releases the textures and the context while the surface and its window still exist: the
    // main frame calls this when it closes, as some drivers hang when a context goes after its
    // window.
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
    // A picture of the monitor has been handed to the screen.
    void FramePresented();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Keys come here while the monitor's window is active and the surface has not been clicked.
    void keyPressEvent(QKeyEvent* event) override;
    // Once clicked, the surface takes the keys and the mouse itself: they are handled here.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The floor grid and the set are drawn as their settings say, from now on.
    void FollowDrawingSettings();
    void InitializeGL();
    void Draw(int width, int height);
    void DrawReticle();
    // The title card over the whole surface in place of the scene.
    void DrawCard();
    // The monitor's own keys; false for any other.
    bool KeyPressed(const QKeyEvent& event);
    void ShowNextCameraKey();
    // What the pane shows: the current frame, or the last frame with a scene.
    FrameState ShownFrameState();

    CDoc& doc_;
    MonitorRenderer renderer_;
    RenderOptions options_;
    std::vector<SettingWatch> watches_;
    bool showReticle_ = false;
    bool fullScreen_ = false;
    MonitorSurface* surface_ = nullptr; // owned by its container, a child of the monitor
    QWidget* dockParent_ = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> offscreen_; // for RenderOffscreen, kept for its size
    QImage card_;
    QTimer cameraKeyTimer_;
    std::vector<int32_t> cameraKeyFrames_; // the keys' frames, then the frame to come back to
    size_t nextCameraKey_ = 0;
    std::optional<int32_t> lastSceneFrame_;
};
