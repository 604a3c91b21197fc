#pragma once

#include "model/doc_observer.h"
#include "stage/stage_painter.h"

#include <QAbstractScrollArea>
#include <QImage>

class CDoc;
class InfoColumn;

// Zoom steps of "Enlarge Stage Area" and "Shrink Stage Area".
float EnlargedScale(float scale);
float ShrunkScale(float scale);
// The stage's keys that nudge the camera: the arrows move it a stage unit, keypad + and - widen
// and narrow its view a degree (0 to 180). False for any other key.
bool NudgeCamera(KeyFrame& pose, int key, bool keypad);

// The stage: the plan of the scene at the current frame, seen from above, scrolled over a
// square of 4000 logical units (scale x 4000 once zoomed). It paints into a back buffer the
// size of what is visible, and keeps the document told where the middle of the view is.
class CStage : public QAbstractScrollArea, public DocObserver {
    Q_OBJECT
public:
    explicit CStage(CDoc& doc, QWidget* parent = nullptr);
    ~CStage() override;

    float Scale() const { return plan_.Scale; }
    void Enlarge();
    void Shrink();
    // The camera path's colour on the plan; -1 when the path is not shown.
    int32_t CameraPathColor() const { return plan_.CameraPathColor; }
    void SetCameraPathColor(int32_t color);
    // Scrolls the view so that the stage camera is in its middle.
    void CenterCamera(bool refresh);
    // Repaints the stage and has the monitor render again.
    void Refresh();
    const QImage& BackBuffer() const { return buffer_; }
    // The strip that shows the camera's pose and the scale.
    void SetInfoColumn(InfoColumn* column) { info_ = column; }
    void ShowCameraInfo();
    // The start-up picture is on the stage until a key, a click or three seconds end it.
    bool ShowingStartup() const { return showingStartup_; }
    void EndStartup();

    // DocObserver
    void FrameChanged(int32_t frame) override;
    void RedrawViews() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void SetScale(float scale);
    void SetScrollSize(int size);
    void TellDocumentWhereTheViewIs();
    void BeginStartup();
    QPoint ScrollPosition() const;

    CDoc& doc_;
    StagePlan plan_;
    QImage buffer_;
    int scrollSize_ = 0; // the scrolled square's side, in logical units
    InfoColumn* info_ = nullptr;
    bool firstPaint_ = true;
    bool showingStartup_ = false;
};
