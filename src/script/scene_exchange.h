#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Element;

// The text a scheduling program and this one pass each other on the clipboard: lines of
// KEY=value, each ended by CR LF.

// The value of `key` (with its "=", case counts): the text after the key's first occurrence
// up to the next CR LF. Nothing when the key is missing or no CR LF follows it.
std::optional<std::string> ExchangeValue(std::string_view text, std::string_view key);

// What the scheduling program sends for the current scene.
struct SceneImport {
    std::optional<std::string> Path;        // PATH=, kept for the return
    std::optional<std::string> File;        // FILE=, kept for the return
    std::optional<std::string> Scene;       // SCENE=, the scene's new name
    std::optional<std::string> Name;        // NAME=, added to the name after a space
    std::optional<std::string> Description; // DESC=, kept for the return
    std::optional<std::string> Script;      // SCRIPT=, the script file to load
    std::optional<std::string> Length;      // LENGTH=, timecode or frames
};

SceneImport ParseSceneImport(std::string_view text);

// Names the scene and sets its length as the import asks: SCENE first, then NAME after it,
// then LENGTH from the scene's start (a leading "+" or "-" counts from its present length).
void ApplySceneImport(Element& scene, const SceneImport& import, int32_t frameRate);

// A scene's name as the scheduling program splits it: "SCENE 12 Kitchen" is scene "12" named
// "Kitchen"; a name without "SCENE" is all name.
struct SceneNameParts {
    std::optional<std::string> Scene;
    std::string Name;
};

SceneNameParts SplitSceneName(std::string_view name);

// What goes back: the scene's number and name, its length as timecode, the path of this
// program, and the exported script's path when there is a script.
std::string SceneExportText(std::string_view sceneName, int32_t lengthInFrames, int32_t frameRate,
                            std::string_view programPath,
                            const std::optional<std::string>& exportedScript);

// Where the exported copy of a script goes: "ExportedScript.rtf" in the script's folder.
std::string ExportedScriptPath(std::string_view scriptPath);

// Whether a path names such a copy, which saving leaves the window's own script path alone.
bool IsExportedScriptPath(std::string_view path);
