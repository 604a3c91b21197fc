#pragma once

#include "imaging/drawing.h"
#include "model/keyframe.h"

#include <QWidget>

#include <optional>

// The info column: a narrow strip at the left of the timeline pane that shows the stage's
// scale and a pose (the camera's, or the actor being moved), or nothing.
class InfoColumn : public QWidget {
public:
    explicit InfoColumn(QWidget* parent = nullptr);
    void Show(const std::optional<KeyFrame>& pose, float scale);
    const std::optional<KeyFrame>& Pose() const { return pose_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<KeyFrame> pose_;
    float scale_ = 1.0f;
};

// Paints the column into a rectangle: "STAGE" and the scale, then a label and value a row.
void PaintInfoColumn(Surface surface, const QRect& rect, float scale,
                     const std::optional<KeyFrame>& pose);
