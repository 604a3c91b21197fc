#pragma once

#include "model/doc_observer.h"
#include "platform/profile_store.h"
#include "stage/stage_cursors.h"
#include "stage/stage_editing.h"
#include "stage/stage_painter.h"

#include <QAbstractScrollArea>
#include <QImage>

class CDoc;
class InfoColumn;
class InfoDialogs;

// Zoom steps of "Enlarge Stage Area" and "Shrink Stage Area".
float EnlargedScale(float scale);
float ShrunkScale(float scale);
// The stage's keys that nudge the camera: the arrows move it a stage unit, keypad + and - widen
// and narrow its view a degree (0 to 180). False for any other key.
bool NudgeCamera(KeyFrame& pose, int key, bool keypad);

// The stage: the plan of the scene at the current frame, seen from above, scrolled over a
// square of 4000 logical units (scale x 4000 once zoomed). It paints into a back buffer the
// size of what is visible, and keeps the document told where the middle of the view is.
// The mouse picks, drags and turns the camera, the actors and the set's panels; while a drag
// runs the dragged things show as inverted rubber bands, and the release repaints in full.
class CStage : public QAbstractScrollArea, public DocObserver {
    Q_OBJECT
public:
    explicit CStage(CDoc& doc, QWidget* parent = nullptr);
    ~CStage() override;

    float Scale() const { return plan_.Scale; }
    void Enlarge();
    void Shrink();
    // Puts the camera in the middle of what the view shows, in its starting pose.
    void CenterCamera(bool refresh);
    // Scrolls the view so that the stage camera is in its middle; the pose stays.
    void ScrollToCamera();
    // A show has been opened: the view comes to its camera, which stays as the show keys it
    // (the end of the start-up picture no longer sets up a camera of its own).
    void ShowOpened();
    // Repaints the stage and has the monitor render again.
    void Refresh();
    const QImage& BackBuffer() const { return buffer_; }
    // The strip that shows the camera's pose and the scale.
    void SetInfoColumn(InfoColumn* column) { info_ = column; }
    void ShowCameraInfo();
    // The start-up picture is on the stage until a key, a click or three seconds end it.
    bool ShowingStartup() const { return showingStartup_; }
    void EndStartup();

    // The drag in progress and the editing flags of the Stage menu.
    const StageEditor& Editor() const { return editor_; }
    bool ShowOnDrag() const { return showOnDrag_; }
    int32_t CameraPathColor() const { return plan_.CameraPathColor; }
    bool GridSnap() const { return editor_.GridSnap; }
    bool LockSet() const;
    // Right clicks open the information dialogs through these.
    void SetInfoDialogs(InfoDialogs* dialogs) { dialogs_ = dialogs; }

    // DocObserver
    void FrameChanged(int32_t frame) override;
    void RedrawViews() override;

public slots:
    // "Show Camera Path", "Lock Set". Show Monitor on Drag and Snap to Grid follow their
    // settings: whoever flips them writes the setting.
    void ToggleCameraPath();
    void ToggleLockSet();
    // "Add or Reset KeyFrame": the poses set on the stage become keys at the current frame
    // (with Shift held, the selected elements are keyed even when unchanged).
    void AddOrResetKeyFrame();

signals:
    // With Show Monitor on Drag, the monitor renders again on every drag step (a refresh
    // reaches it through the document).
    void MonitorRenderRequested();
    // The player starts playing (0 and O first go back to frame 0).
    void PlayRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetScale(float scale);
    void SetScrollSize(int size);
    void TellDocumentWhereTheViewIs();
    void BeginStartup();
    QPoint ScrollPosition() const;
    // Inverts the things a drag moves (mode 21 and up panels, 11 and up actors, else the camera)
    // on the back buffer and shows the buffer.
    void XorDragged(int mode);
    void ShowInfo(const std::optional<KeyFrame>& pose);
    void HoverCursor(QPoint client);
    void OpenInfoDialog(QPoint client);

    CDoc& doc_;
    StagePlan plan_;
    QImage buffer_;
    int scrollSize_ = 0; // the scrolled square's side, in logical units
    InfoColumn* info_ = nullptr;
    InfoDialogs* dialogs_ = nullptr;
    StageEditor editor_;
    StageCursors cursors_;
    float cameraScale_ = 1.0f; // the scale the camera glyph was last drawn with
    bool showOnDrag_ = true;
    std::vector<SettingWatch> watches_;
    // The back buffer must be painted again (else it holds the picture, rubber bands and all).
    bool stale_ = true;
    bool firstPaint_ = true;
    bool showingStartup_ = false;
    bool cameraIsTheShows_ = false;
};
