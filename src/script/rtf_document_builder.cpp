/*
 * Appends at the document's end. "\par" only sets the look and marks the next paragraph pending,
 * and the next text opens it, so a trailing "\par" adds no empty block.
 */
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

void RtfDocumentBuilder::EndParagraph(const QTextBlockFormat& look) {
    OpenPendingParagraph();
    SetLook(look);
    paragraphPending_ = true;
}

void RtfDocumentBuilder::Finish(const QTextBlockFormat& look) {
    // After EndParagraph the look was already merged into that paragraph, so Finish leaves it
    // alone.
    if (!paragraphPending_)
        SetLook(look);
}

void RtfDocumentBuilder::OpenPendingParagraph() {
    if (!paragraphPending_)
        return;
    // The new block starts with a default format, and its look is merged only when it ends.
    cursor_.insertBlock(QTextBlockFormat());
    paragraphPending_ = false;
}

void RtfDocumentBuilder::SetLook(const QTextBlockFormat& look) {
    cursor_.mergeBlockFormat(look);
}
