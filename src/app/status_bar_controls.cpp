/*
 * Puts two zoom buttons, bound to the timeline scale-down and scale-up commands, and a sunken
 * label holding the scale text onto the status bar, all parented to it. An event filter on the bar
 * reruns Place on each resize, so the three widgets stay at fixed offsets from the bar's right
 * end.
 */
#include "app/status_bar_controls.h"

#include "app/commands.h"
#include "timeline/time_scale.h"

#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

namespace {

QToolButton* MakeButton(QStatusBar& bar, QAction* action, const QString& face) {
    auto* button = new QToolButton(&bar);
    button->setDefaultAction(action);
    button->setText(face); // the command's short face rather than its menu text
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

} // namespace

StatusBarControls::StatusBarControls(QStatusBar& bar, CommandSet& commands)
    : QObject(&bar), bar_(bar) {
    scaleDown_ = MakeButton(bar, commands.Action(ID_TIMELINE_SCALE_DOWN), "-");
    scaleUp_ = MakeButton(bar, commands.Action(ID_TIMELINE_SCALE_UP), "+");
    scaleText_ = new QLabel(&bar);
    scaleText_->setObjectName("timelineScale");
    scaleText_->setAlignment(Qt::AlignCenter);
    scaleText_->setFrameShape(QFrame::Panel);
    scaleText_->setFrameShadow(QFrame::Sunken);
    QFont font = scaleText_->font();
    font.setPointSize(8);
    scaleText_->setFont(font);
    // Place is called once here because no resize has reached the filter yet.
    bar.installEventFilter(this);
    Place();
}

void StatusBarControls::SetScaleText(int scale, int frameRate) {
    scaleText_->setText(QString::fromStdString(::ScaleText(scale, frameRate)));
}

bool StatusBarControls::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &bar_ && event->type() == QEvent::Resize)
        Place();
    return QObject::eventFilter(watched, event);
}

void StatusBarControls::Place() {
    const int width = bar_.width();
    const int top = 2;
    // The widgets are at least 16 pixels tall, and otherwise leave 2 pixels above and below.
    const int height = std::max(16, bar_.height() - 4);
    // The box holds the widest text a scale can have at any frame rate, so that neither the
    // text nor the buttons around it move as the scale changes.
    const int textWidth = std::max(scaleText_->fontMetrics().horizontalAdvance("1/2  Second"),
                                   scaleText_->fontMetrics().horizontalAdvance("888  Seconds")) +
                          2 * scaleText_->frameWidth() + 6;
    // Laid out from the right: the up button is 18 wide at width-36, the text box ends 2 pixels
    // before it, and the down button is 18 wide, 2 pixels left of the text. On a 600-pixel bar
    // with a 90-pixel box, up sits at 564, the text at 472 and down at 452.
    scaleUp_->setGeometry(width - 36, top, 18, height);
    scaleText_->setGeometry(width - 38 - textWidth, top, textWidth, height);
    scaleDown_->setGeometry(width - 38 - textWidth - 20, top, 18, height);
    // Raised to the top of the bar's children so that the bar's own widgets do not cover them.
    for (QWidget* widget : {static_cast<QWidget*>(scaleDown_), static_cast<QWidget*>(scaleText_),
                            static_cast<QWidget*>(scaleUp_)})
        widget->raise();
}
