/*
 * Converts between a script file's bytes and text. Reading drops a UTF-8 byte-order mark, decodes
 * with TextFromFile and makes CR LF into LF. Writing ends each block of the document with LF.
 */
#include "script/plain_text_script.h"

#include "model/code_page.h"

#include <QTextBlock>
#include <QTextDocument>

QString PlainScriptText(std::string_view bytes) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    const std::string utf8 = TextFromFile(bytes);
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Only one line end is dropped, so "a\n\n" reads as "a" followed by one empty line.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

std::string PlainScriptBytes(const QTextDocument& document) {
    if (document.isEmpty())
        return {};
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        text += block.text() + u'\n';
    text.replace(QChar::LineSeparator, u'\n');
    return text.toStdString();
}
