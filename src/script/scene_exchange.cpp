/*
 * Reads and writes the key=value text, with CRLF line ends, through which scene details pass to
 * and from another program. ParseSceneImport pulls each key from the text on its own, and
 * ApplySceneImport puts the keys found onto an Element. SceneExportText goes the other way, first
 * splitting the scene's name into its number and its name. The exported script's fixed file name
 * is joined to a folder, and paths are checked for it.
 */
#include "script/scene_exchange.h"

#include "model/element.h"
#include "model/text.h"
#include "model/timecode.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSceneWord = "SCENE";
constexpr std::string_view kExportedScriptName = "ExportedScript.rtf";

std::string Line(std::string_view key, std::string_view value) {
    // The key carries its own "=". Every line ends in CRLF, which ExchangeValue relies on to find
    // where a value ends.
    return std::string(key) + std::string(value) + std::string(kLineEnd);
}

} // namespace

std::optional<std::string> ExchangeValue(std::string_view text, std::string_view key) {
    // The first occurrence anywhere in the text counts. A key on the last line needs its CRLF, or
    // no value is returned.
    const size_t at = text.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    const size_t start = at + key.size();
    const size_t end = text.find(kLineEnd, start);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(text.substr(start, end - start));
}

SceneImport ParseSceneImport(std::string_view text) {
    return {ExchangeValue(text, "PATH="),  ExchangeValue(text, "FILE="),
            ExchangeValue(text, "SCENE="), ExchangeValue(text, "NAME="),
            ExchangeValue(text, "DESC="),  ExchangeValue(text, "SCRIPT="),
            ExchangeValue(text, "LENGTH=")};
}

void ApplySceneImport(Element& scene, const SceneImport& import, int32_t frameRate) {
    // SCENE= replaces the label, and NAME= is appended after a space: SCENE=12 with NAME=Kitchen
    // gives "12 Kitchen". With only NAME=, the name is appended to the existing label.
    if (import.Scene)
        scene.SetLabel(*import.Scene);
    if (import.Name)
        scene.SetLabel(scene.Label() + " " + *import.Name);
    if (import.Length) {
        // The start frame stays, and the end moves to the start plus what ParseTimecode returns
        // when given the scene's current length.
        const int32_t length = scene.EndFrame - scene.StartFrame;
        scene.EndFrame = scene.StartFrame + ParseTimecode(length, *import.Length, frameRate);
    }
}

SceneNameParts SplitSceneName(std::string_view name) {
    // Example: "SCENE 12 Kitchen" gives the number "12", from index 6 up to 8, and the name
    // "Kitchen" after the space. Without "SCENE", the whole text is the name and there is no
    // number.
    const size_t word = name.find(kSceneWord);
    if (word == std::string_view::npos)
        return {std::nullopt, std::string(name)};
    size_t start = word + kSceneWord.size();
    if (start < name.size() && name[start] == ' ')
        ++start;
    size_t end = start;
    // Spaces and control characters end the number; bytes of UTF-8 characters do not.
    while (end < name.size() && static_cast<unsigned char>(name[end]) >= 33)
        ++end;
    // The one byte after the number, the space or control character that ended it, is passed over.
    const std::string_view rest = end < name.size() ? name.substr(end + 1) : std::string_view();
    return {std::string(name.substr(start, end - start)), std::string(rest)};
}

std::string SceneExportText(std::string_view sceneName, int32_t lengthInFrames, int32_t frameRate,
                            std::string_view programPath,
                            const std::optional<std::string>& exportedScript) {
    const SceneNameParts parts = SplitSceneName(sceneName);
    // Lines are written in a fixed order. SCENE= is written only when the name held a number, and
    // SCRIPT= only when a script was exported.
    std::string text = Line("MODE=", "RETURN");
    if (parts.Scene)
        text += Line("SCENE=", *parts.Scene);
    text += Line("NAME=", parts.Name);
    text += Line("LENGTH=", FormatTimecode(lengthInFrames, frameRate));
    text += Line("CALLER=", programPath);
    if (exportedScript)
        text += Line("SCRIPT=", *exportedScript);
    return text;
}

std::string ExportedScriptPath(std::string_view scriptPath) {
    return FolderOf(scriptPath) + std::string(kExportedScriptName);
}

bool IsExportedScriptPath(std::string_view path) {
    // Any path containing the file name matches, whatever its folder.
    return path.find(kExportedScriptName) != std::string_view::npos;
}
