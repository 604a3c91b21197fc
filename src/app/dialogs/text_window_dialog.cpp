#include "app/dialogs/text_window_dialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TextWindowDialog::TextWindowDialog(const std::string& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Elements Used in This Show:");
    auto* layout = new QVBoxLayout(this);
    auto* box = new QPlainTextEdit(this);
    box->setObjectName("text");
    box->setReadOnly(true);
    // The listings end their lines with CR LF; the box wants plain line feeds.
    box->setPlainText(QString::fromStdString(text).remove('\r'));
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
