/*
 * Converts between std::string and QString and builds the named line edits and key-colour lists
 * the information dialogs share, each widget getting an object name it can be found by.
 */
#include "app/dialogs/dialog_fields.h"

#include <QComboBox>
#include <QLineEdit>

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

std::string Std(const QString& text) {
    return text.toStdString();
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const std::string& text, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The length is set before the text, so an initial text longer than maxLength is cut as well.
    edit->setMaxLength(maxLength);
    edit->setText(Text(text));
    return edit;
}

QComboBox* MakeKeyColorList(QWidget* parent, const std::string& current) {
    auto* list = new QComboBox(parent);
    list->setObjectName("keyColor");
    list->addItems({"Use Alpha", "Blue", "Green", "Black", "White"});
    // A colour the list cannot name shows no entry and stays as it is.
    list->setCurrentIndex(list->findText(Text(current)));
    return list;
}
