#pragma once

#include <QTextCursor>
#include <QTextDocument>

// Puts the text of an RTF file into a document run by run. RTF ends each paragraph with
// "\par", so the paragraph after the last "\par" exists only if something is written into it:
// a file that ends with "\par" has no empty paragraph at its end.
class RtfDocumentBuilder {
public:
    explicit RtfDocumentBuilder(QTextDocument& document);

    void AddText(const QString& text, const QTextCharFormat& format);
    // Ends the paragraph, with the alignment and indents it has at its end.
    void EndParagraph(const QTextBlockFormat& look);
    // The last paragraph, unless it was ended (and so is already whole).
    void Finish(const QTextBlockFormat& look);

private:
    void OpenPendingParagraph();
    void SetLook(const QTextBlockFormat& look);

    QTextCursor cursor_;
    bool paragraphPending_ = false;
};
