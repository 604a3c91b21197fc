#pragma once

#include <QDialog>

#include <string>

// "Elements Used in This Show:": a read-only text box and OK. The timeline lists a key in it.
class TextWindowDialog : public QDialog {
    Q_OBJECT
public:
    explicit TextWindowDialog(const std::string& text, QWidget* parent = nullptr);
};
