#pragma once

#include <QString>

#include <string>

class QComboBox;
class QLineEdit;
class QWidget;

// The small pieces the information dialogs are laid out with.

QString Text(const std::string& text);
// A one-line edit holding a text, cut at a length as the user types.
QLineEdit* MakeEdit(QWidget* parent, const char* name, const std::string& text, int maxLength);
// The key colour list: "Use Alpha", "Blue", "Green", "Black", "White", on a colour's name.
QComboBox* MakeKeyColorList(QWidget* parent, const std::string& current);
std::string Std(const QString& text);
