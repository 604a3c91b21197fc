/*
 * Shows the parts list, built from the document, its show path and today's date, as selectable
 * read-only text in a modal dialog. The dialog lives on the stack and owns every widget made for
 * it, so all of them are freed when the call returns.
 */
#include "app/parts_list_dialog.h"

#include "model/doc.h"
#include "print/parts_list.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

void ShowPartsList(const CDoc& doc, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle("Elements Used in This Show:");
    auto* text = new QPlainTextEdit(&dialog);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The list's lines end in CR LF; the box wants plain line ends.
    text->setPlainText(
        QString::fromStdString(PartsListText(doc, doc.ShowPath, QDate::currentDate()))
            .replace("\r\n", "\n"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Elements Used in This Show:", &dialog));
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog.resize(520, 400);
    dialog.exec();
}
