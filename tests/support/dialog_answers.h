#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Stands in for the person at a modal dialog: hands each modal window to `answer` as it opens,
// every 20 ms, for as long as this lives.
class DialogAnswers {
public:
    explicit DialogAnswers(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget())
                answer_(modal);
        });
        timer_.start();
    }

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
};
