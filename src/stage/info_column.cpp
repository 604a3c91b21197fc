/*
 * Paints a grey strip holding the stage scale and six channels of a key frame, each as a centred
 * label with its value on the next line. InfoColumn only stores the pose and scale and schedules a
 * repaint; the painting itself is the free function, so it can also draw onto any surface.
 */
#include "stage/info_column.h"

#include "imaging/drawing.h"
#include "imaging/fonts.h"

#include <QPainter>

#include <array>
#include <utility>

namespace {
constexpr int32_t kBackground = 0xC0C0C0;
constexpr int32_t kText = 0x000000;
} // namespace

void PaintInfoColumn(Surface surface, const QRect& rect, float scale,
                     const std::optional<KeyFrame>& pose) {
    FillRectPlain(surface, kBackground, rect);
    if (!pose)
        return;
    SelectFont(surface, ProgramFont(ProgramFace::SmallFonts, 9));
    // Each value on the line below its label, a line of the face apart, so that no two texts
    // share a pixel row.
    const int line = TextHeight(surface, "0");
    const int middle = rect.center().x();
    // With a line height of 11: STAGE at top + 1, the scale at top + 12, the first label at top +
    // 25 and its value at top + 36, and the next label at top + 48.
    int y = rect.top() + 1;
    DrawTextCentred(surface, kText, "STAGE", middle, y);
    // The scale is shown with two decimals (1.50), while channel values are rounded to whole
    // numbers.
    DrawTextCentred(surface, kText, QString::number(double{scale}, 'f', 2), middle, y + line);
    static constexpr std::array<std::pair<const char*, int>, 6> kRows{{{"E/W", EastWest},
                                                                       {"N/S", NorthSouth},
                                                                       {"U/D", UpDown},
                                                                       {"WIDE", Width},
                                                                       {"PAN", Pan},
                                                                       {"TILT", Tilt}}};
    y += 2 * line + 2;
    for (const auto& [label, channel] : kRows) {
        DrawTextCentred(surface, kText, label, middle, y);
        DrawTextCentred(surface, kText, QString::number(double{(*pose)[channel]}, 'f', 0), middle,
                        y + line);
        y += 2 * line + 1;
    }
}

InfoColumn::InfoColumn(QWidget* parent) : QWidget(parent) {}

void InfoColumn::Show(const std::optional<KeyFrame>& pose, float scale) {
    pose_ = pose;
    scale_ = scale;
    // update() only schedules a repaint; paintEvent reads the stored values later.
    update();
}

void InfoColumn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintInfoColumn(Surface(painter), rect(), scale_, pose_);
}
