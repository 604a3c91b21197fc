/*
 * Shows one movie frame at a time in a preview box shaped to the movie's picture, with back and
 * forward buttons and a frame button that asks for a typed number. The constructor reads frame 0
 * to learn the frame count and picture size. Every move goes through GoTo, which records the
 * frame, relabels the button and redraws the preview from the movie file. Frame() reports the last
 * frame shown, which the caller takes on OK.
 */
#include "app/dialogs/choose_frame_dialog.h"

#include "imaging/movie_reader.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {
constexpr int kPreviewSide = 168; // the preview box before it takes the frame's shape
} // namespace

ChooseFrameDialog::ChooseFrameDialog(const std::string& moviePath, int frame, TextAsker askText,
                                     QWidget* parent)
    : QDialog(parent), path_(moviePath), frame_(frame), askText_(std::move(askText)) {
    setWindowTitle("Choose Action Frame");
    auto* grid = new QGridLayout(this);
    preview_ = new QLabel(this);
    preview_->setObjectName("preview");
    preview_->setFixedSize(kPreviewSide, kPreviewSide);
    grid->addWidget(preview_, 0, 0, 1, 3, Qt::AlignHCenter | Qt::AlignBottom);
    auto* back = new QPushButton("<--", this);
    back->setObjectName("back");
    frameButton_ = new QPushButton(QString::number(frame_), this);
    frameButton_->setObjectName("frame");
    auto* forward = new QPushButton("-->", this);
    forward->setObjectName("forward");
    grid->addWidget(back, 1, 0);
    grid->addWidget(frameButton_, 1, 1);
    grid->addWidget(forward, 1, 2);
    auto* size = new QLabel(this);
    size->setObjectName("size");
    auto* count = new QLabel(this);
    count->setObjectName("count");
    grid->addWidget(size, 2, 0, 1, 2);
    grid->addWidget(count, 2, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 3, 0, 1, 3);

    // Reading frame 0 returns the frame count and fills picture_, whose width and height then
    // shape the preview and the size label.
    count_ = CMovieReader::ReadMovieFrame(path_, 0, picture_);
    // With a count of zero, no button is connected and GoTo never runs, so OK returns the starting
    // frame unchanged.
    if (count_ == 0)
        return; // nothing more is shown
    // The label is resized from the square to the box FitPreview works out for the picture's width
    // and height.
    const PreviewBox box =
        FitPreview({0, 0, kPreviewSide, kPreviewSide}, picture_.Width(), picture_.Height());
    preview_->setFixedSize(box.width, box.height);
    size->setText(QString("%1 by %2").arg(picture_.Width()).arg(picture_.Height()));
    count->setText(QString("%1 Frames").arg(count_));
    connect(back, &QPushButton::clicked, this, [this] {
        // Steps stop at frame 0.
        if (frame_ > 0)
            GoTo(frame_ - 1);
    });
    connect(forward, &QPushButton::clicked, this, [this] {
        // Steps stop at count_ - 1; with 10 frames, forward does nothing at frame 9.
        if (frame_ < count_ - 1)
            GoTo(frame_ + 1);
    });
    connect(frameButton_, &QPushButton::clicked, this, &ChooseFrameDialog::AskFrame);
    // The starting frame is shown as given, without a check against the count.
    GoTo(frame_);
}

void ChooseFrameDialog::AskFrame() {
    const std::string current = std::to_string(frame_);
    const std::optional<std::string> typed = askText_("Type action frame", current);
    // On Cancel the current number is passed through ChooseActionFrame with the count, as if
    // retyped.
    GoTo(ChooseActionFrame(typed.value_or(current), count_));
}

void ChooseFrameDialog::GoTo(int frame) {
    frame_ = frame;
    frameButton_->setText(QString::number(frame_));
    QPixmap shown(preview_->size());
    // The black fill is all that shows when the frame cannot be read, and it forms the 1-pixel
    // border around a drawn frame.
    shown.fill(Qt::black);
    if (CMovieReader::ReadMovieFrame(path_, frame_, picture_) > 0) {
        QPainter painter(&shown);
        // Drawn 1 pixel inside the box's edge.
        picture_.Draw(painter, QRect(QPoint(1, 1), preview_->size() - QSize(2, 2)));
    }
    preview_->setPixmap(shown);
    // Focus goes back to OK after every step, so the keyboard lands there rather than on the
    // button just pressed.
    ok_->setFocus();
}
