#include "script/rtf_document_builder.h"

#include <QTextBlockFormat>

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument& document) : cursor_(&document) {
    cursor_.movePosition(QTextCursor::End);
}

void RtfDocumentBuilder::AddText(const QString& text, const QTextCharFormat& format) {
    if (text.isEmpty())
        return;
    OpenPendingParagraph();
    cursor_.insertText(text, format);
}

void RtfDocumentBuilder::EndParagraph(Qt::Alignment alignment) {
    OpenPendingParagraph();
    SetAlignment(alignment);
    paragraphPending_ = true;
}

void RtfDocumentBuilder::Finish(Qt::Alignment alignment) {
    if (!paragraphPending_)
        SetAlignment(alignment);
}

void RtfDocumentBuilder::OpenPendingParagraph() {
    if (!paragraphPending_)
        return;
    cursor_.insertBlock(QTextBlockFormat());
    paragraphPending_ = false;
}

void RtfDocumentBuilder::SetAlignment(Qt::Alignment alignment) {
    QTextBlockFormat format = cursor_.blockFormat();
    format.setAlignment(alignment);
    cursor_.setBlockFormat(format);
}
