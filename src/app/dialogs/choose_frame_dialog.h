#pragma once

#include "imaging/picture.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

// Asks for a short text under a title; nothing on Cancel.
using TextAsker =
    std::function<std::optional<std::string>(const std::string& title, const std::string& text)>;

// "Choose Action Frame": steps through a movie's frames, showing each, to pick the one a key
// shows. The frame button asks for a number.
class ChooseFrameDialog : public QDialog {
    Q_OBJECT
public:
    ChooseFrameDialog(const std::string& moviePath, int frame, TextAsker askText,
                      QWidget* parent = nullptr);
    int Frame() const { return frame_; }
    int FrameCount() const { return count_; }

private:
    void GoTo(int frame);
    void AskFrame();

    std::string path_;
    int frame_;
    int count_ = 0;
    TextAsker askText_;
    CPicture picture_;
    QPushButton* frameButton_;
    QLabel* preview_;
    QPushButton* ok_;
};
