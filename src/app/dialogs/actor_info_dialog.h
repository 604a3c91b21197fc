#pragma once

#include "model/info_dialogs.h"

#include <QDialog>

class CDoc;
class Element;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Actor / Scene Information": an element's file, label, frame range, key colour and motion.
// OK stores the fields; what changed tells the caller to load the element's file again.
class ActorInfoDialog : public QDialog {
    Q_OBJECT
public:
    ActorInfoDialog(CDoc& doc, Element& element, QWidget* parent = nullptr);
    const InfoChanges& Changes() const { return changes_; }
    void accept() override;

private:
    void ChangeFile();

    CDoc& doc_;
    Element& element_;
    ElementInfoFields fields_;
    InfoChanges changes_;
    QLineEdit* file_;
    QLineEdit* label_;
    QLineEdit* start_;
    QLineEdit* end_;
    QComboBox* keyColor_;
    QComboBox* speedUps_;
    QCheckBox* curved_;
};
