#pragma once

#include "imaging/textures.h"
#include "model/doc_observer.h"
#include "monitor/renderer.h"

#include <QOpenGLWidget>

#include <map>
#include <memory>
#include <vector>

class CDoc;
class PictureLoader;

// The monitor pane: the current frame through the active camera, drawn by the renderer into
// the widget's own OpenGL surface, with the camera reticle painted over it. It takes the
// textures the picture loader prepares; any that come before its surface exists wait for it.
// Z or a double-click toggles full screen; 0 goes back to the first frame.
class CMonitor : public QOpenGLWidget, public TextureUploader, public DocObserver {
    Q_OBJECT
public:
    explicit CMonitor(CDoc& doc, QWidget* parent = nullptr);
    ~CMonitor() override;

    void SetPictureLoader(PictureLoader* pictures) { pictures_ = pictures; }
    void SetShowReticle(bool show);
    bool ShowReticle() const { return showReticle_; }
    RenderOptions& Options() { return options_; }
    void ToggleFullScreen();
    bool IsFullScreen() const { return fullScreen_; }
    // Shows every camera key of the show (or of its first scene) once, uploading the movie
    // frames they need, and comes back to the frame it started from.
    void ShowCameraKeys(bool allScenes);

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

protected:
    void initializeGL() override;
    void showEvent(QShowEvent* event) override;
    void paintGL() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct PendingTexture {
        int width, height;
        std::vector<uint8_t> rgba;
        bool filtering, mipMapped;
    };

    CDoc& doc_;
    PictureLoader* pictures_ = nullptr;
    MonitorRenderer renderer_;
    RenderOptions options_;
    bool showReticle_ = false;
    bool fullScreen_ = false;
    bool ready_ = false;
    int maxTextureSize_ = 16384; // the software renderer's, until the surface says
    std::map<int, PendingTexture> pending_;
    QWidget* dockParent_ = nullptr;
};
