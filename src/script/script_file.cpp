/*
 * Reads and writes a window's script file, choosing RTF or plain text by a ".rtf" extension in any
 * case. Reading loads every byte and parses it into a new QTextDocument. A document longer than
 * kScriptCharacterLimit is rejected. Writing encodes the document in the same form and writes it
 * through AtomicFiles.
 */
#include "script/script_file.h"

#include "model/file_types.h"
#include "platform/atomic_file.h"
#include "script/plain_text_script.h"
#include "script/rtf_reader.h"
#include "script/rtf_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

bool ReadBytes(const std::filesystem::path& path, std::string& bytes, std::string& error) {
    std::error_code code;
    // The error code is ignored, so a path that cannot be checked falls through to the open below.
    if (std::filesystem::is_directory(path, code)) {
        error = "is a folder, not a script";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // errno is taken straight after the failed open, before anything else can change it.
        error = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    // Only a bad stream fails here; an empty file yields empty bytes and reads as an empty script.
    if (in.bad()) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    bytes = std::move(content).str();
    return true;
}

bool ParseScript(std::string_view bytes, bool richText, QTextDocument& document,
                 std::string& error) {
    if (!richText) {
        // Plain text is never rejected.
        document.setPlainText(PlainScriptText(bytes));
        return true;
    }
    RtfError damage;
    if (ReadRtf(bytes, document, damage))
        return true;
    // The offset counts bytes into the file, not characters.
    error = "is damaged RTF at byte " + std::to_string(damage.offset) + ": " + damage.reason;
    return false;
}

std::string ScriptFileBytes(const QTextDocument& document, bool richText) {
    return richText ? WriteRtf(document) : PlainScriptBytes(document);
}

} // namespace

bool IsRichTextScript(std::string_view path) {
    return LowerExtension(path) == ".rtf";
}

std::unique_ptr<QTextDocument> ReadScriptFile(const std::filesystem::path& path,
                                              std::string& error) {
    std::string bytes;
    if (!ReadBytes(path, bytes, error))
        return nullptr;
    auto document = std::make_unique<QTextDocument>();
    if (!ParseScript(bytes, IsRichTextScript(path.string()), *document, error))
        return nullptr;
    // characterCount includes the final paragraph separator, so an empty document counts 0.
    const qsizetype characters = document->characterCount() - 1;
    if (characters > kScriptCharacterLimit) {
        error = "has " + std::to_string(characters) + " characters; a script holds at most " +
                std::to_string(kScriptCharacterLimit);
        return nullptr;
    }
    return document;
}

bool WriteScriptFile(const std::filesystem::path& path, const QTextDocument& document,
                     std::string& error) {
    AtomicFiles files;
    // Commit runs only when Add succeeded, and either of them fills the same error.
    return files.Add(path, ScriptFileBytes(document, IsRichTextScript(path.string())), error) &&
           files.Commit(error);
}
