// Scripts against real word processors: RTF that LibreOffice Writer and pandoc write reads back
// to the same text and styles, and the RTF written here opens in both with the same text and
// styles. Each file is made by the tool at test time.

#include "script_document.h"

#include "script/rtf_reader.h"
#include "script/rtf_writer.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

// Accents, curly quotes, a Greek and a Cyrillic line, bold and italic runs, tabs and a blank
// line.
const Paragraphs kSample = {
    {{"Café déjà vu — “quoted” and ‘single’ naïve"}},
    {{"Γειά σου κόσμε"}},
    {{"Привет, мир"}},
    {{"Plain "},
     {"bold run", true},
     {" then "},
     {"italic run", false, true},
     {" and "},
     {"both", true, true}},
    {{"Col1\tCol2\tCol3"}},
    {},
    {{"After the blank line"}},
};

bool HasProgram(const std::string& name) {
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    std::string folder;
    while (std::getline(path, folder, ':'))
        if (access((std::filesystem::path(folder) / name).c_str(), X_OK) == 0)
            return true;
    return false;
}

std::string Escaped(const std::string& text, const std::vector<std::pair<char, std::string>>& as) {
    std::string out;
    for (const char c : text) {
        auto found =
            std::find_if(as.begin(), as.end(), [c](const auto& e) { return e.first == c; });
        out += found == as.end() ? std::string(1, c) : found->second;
    }
    return out;
}

// The sample as a flat OpenDocument text, which LibreOffice opens as it is.
std::string FlatOpenDocument(const Paragraphs& paragraphs) {
    std::string body;
    for (const auto& runs : paragraphs) {
        body += "<text:p>";
        for (const Run& run : runs) {
            const std::string text = Escaped(
                run.text, {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'\t', "<text:tab/>"}});
            const char* style = run.bold && run.italic ? "BI"
                                : run.bold             ? "B"
                                : run.italic           ? "I"
                                                       : "";
            body += *style ? "<text:span text:style-name=\"" + std::string(style) + "\">" + text +
                                 "</text:span>"
                           : text;
        }
        body += "</text:p>\n";
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
<style:style style:name="I" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
<style:style style:name="BI" style:family="text"><style:text-properties fo:font-weight="bold" fo:font-style="italic"/></style:style>
</office:automatic-styles>
<office:body><office:text>
)" + body + "</office:text></office:body></office:document>\n";
}

// The sample in pandoc's own document notation, which keeps tabs and empty paragraphs.
std::string PandocNative(const Paragraphs& paragraphs) {
    std::string native = "[";
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        native += p ? ",Para [" : "Para [";
        for (size_t r = 0; r < paragraphs[p].size(); ++r) {
            const Run& run = paragraphs[p][r];
            std::string inline_ =
                "Str \"" + Escaped(run.text, {{'"', "\\\""}, {'\\', "\\\\"}, {'\t', "\\t"}}) + "\"";
            if (run.italic)
                inline_ = "Emph [" + inline_ + "]";
            if (run.bold)
                inline_ = "Strong [" + inline_ + "]";
            native += (r ? "," : "") + inline_;
        }
        native += "]";
    }
    return native + "]";
}

// Runs LibreOffice on `file` with a profile of its own; the converted file, named as
// LibreOffice names it, in `out`.
std::filesystem::path LibreOffice(const TempDir& dir, const std::filesystem::path& file,
                                  const std::string& convertTo, const std::string& extension) {
    static int runs = 0;
    const auto profile = dir / ("lo-profile-" + std::to_string(++runs));
    const auto out = dir / ("lo-out-" + std::to_string(runs));
    const CommandResult result =
        RunCommand("soffice", {"--headless", "-env:UserInstallation=file://" + profile.string(),
                               "--convert-to", convertTo, "--outdir", out.string(), file.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return out / (file.stem().string() + "." + extension);
}

Paragraphs ReadRtfRuns(const std::string& rtf) {
    QTextDocument document;
    RtfError error;
    EXPECT_TRUE(ReadRtf(rtf, document, error)) << error.offset << ": " << error.reason;
    return RunsOf(document);
}

class WordProcessorTest : public ::testing::Test {
protected:
    // A judge that is missing fails the test: scripts/install-deps.sh installs both.
    void NeedLibreOffice() {
        ASSERT_TRUE(HasProgram("soffice"))
            << "needs LibreOffice (package libreoffice-writer-nogui)";
    }
    void NeedPandoc() { ASSERT_TRUE(HasProgram("pandoc")) << "needs pandoc"; }
    // The sample written here as RTF, in a file.
    std::filesystem::path OurRtf() {
        QTextDocument document;
        Fill(document, kSample);
        WriteText(dir / "ours.rtf", WriteRtf(document));
        return dir / "ours.rtf";
    }

    TempDir dir;
};

TEST_F(WordProcessorTest, ReadsWhatLibreOfficeWrites) {
    NeedLibreOffice();
    WriteText(dir / "sample.fodt", FlatOpenDocument(kSample));
    const auto rtf = LibreOffice(dir, dir / "sample.fodt", "rtf", "rtf");
    EXPECT_EQ(ReadRtfRuns(ReadText(rtf)), kSample);
}

TEST_F(WordProcessorTest, ReadsWhatPandocWrites) {
    NeedPandoc();
    WriteText(dir / "sample.native", PandocNative(kSample));
    const CommandResult rtf =
        RunCommand("pandoc", {"-f", "native", "-s", "-t", "rtf", (dir / "sample.native").string()});
    ASSERT_EQ(rtf.exitCode, 0) << rtf.err;
    EXPECT_EQ(ReadRtfRuns(rtf.out), kSample);
}

TEST_F(WordProcessorTest, LibreOfficeOpensWhatIsWrittenHere) {
    NeedLibreOffice();
    const auto rtf = OurRtf();
    std::string text = ReadText(LibreOffice(dir, rtf, "txt:Text (encoded):UTF8", "txt"));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    EXPECT_EQ(text, TextOf(kSample));
    const std::string html = ReadText(LibreOffice(dir, rtf, "html", "html"));
    EXPECT_NE(html.find("<b>bold run</b>"), std::string::npos) << html;
    EXPECT_NE(html.find("<i>italic run</i>"), std::string::npos) << html;
    EXPECT_TRUE(html.find("<b><i>both</i></b>") != std::string::npos ||
                html.find("<i><b>both</b></i>") != std::string::npos)
        << html;
}

// pandoc reads every line, Greek and Cyrillic too, whole; it reads a tab as a space.
TEST_F(WordProcessorTest, PandocOpensWhatIsWrittenHere) {
    NeedPandoc();
    const CommandResult html =
        RunCommand("pandoc", {"-f", "rtf", "-t", "html", "--wrap=none", OurRtf().string()});
    ASSERT_EQ(html.exitCode, 0) << html.err;
    EXPECT_NE(html.out.find("<p>Plain <strong>bold run</strong> then <em>italic run</em> and "
                            "<strong><em>both</em></strong></p>"),
              std::string::npos)
        << html.out;
    EXPECT_NE(html.out.find("<p>Col1 Col2 Col3</p>"), std::string::npos) << html.out;
    EXPECT_NE(html.out.find("<p>After the blank line</p>"), std::string::npos) << html.out;
    for (const char* line : {"<p>Γειά σου κόσμε</p>", "<p>Привет, мир</p>"})
        EXPECT_NE(html.out.find(line), std::string::npos) << html.out;
}

} // namespace
