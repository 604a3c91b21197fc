/*
 * Loads a show for the command-line verbs without a window. It reads the show file, gives scenes
 * their sets from their set files, and resolves each file the show names, trying the stored path
 * and then the file name beside the show. Lookups are cached, so each stored path is searched for
 * and reported missing once. The normalised paths read are kept as inputs, and scenes whose sets
 * were read whole are remembered, for IsInput and SetFileOf to answer.
 */
#include "cli/cli_show.h"

#include "cli/verbs.h"
#include "model/media_hooks.h"
#include "model/set_file.h"
#include "model/show_files.h"
#include "model/text.h"

#include <iostream>

namespace {

// Appended to a damage error when salvage is off.
constexpr const char* kSalvageHint = "; convert --salvage keeps what can be read";

// A path the program looks for: one with a file title (a picture's, a sound's, ...).
bool NamesAFile(const std::string& path) {
    return !FileTitle(path).empty();
}

// Paths are compared in absolute, lexically normal form, so "a/../show.kst" and "show.kst" in the
// same folder match; symbolic links are not followed.
std::filesystem::path Normal(const std::filesystem::path& path) {
    return std::filesystem::absolute(path).lexically_normal();
}

// The error_code overload makes an unreadable path count as not a file instead of throwing.
bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

void ToStderr(const std::string& line) {
    std::cerr << "kestrel-cli: " << line << "\n";
}

CliShow::CliShow(const std::string& profilePath)
    : profile_(profilePath), doc_(profile_, prompter_) {}

bool CliShow::Load(const std::string& show, bool salvage) {
    // showFolder_ must be set before ReadSets and CheckFiles, which both look beside the show.
    showFolder_ = std::filesystem::absolute(show).parent_path();
    inputs_.insert(Normal(show));
    doc_.ProjectFolder = FolderOf(std::filesystem::absolute(show).string());
    LoadedShow loaded;
    bool damaged = false;
    std::string error;
    if (!ReadShowFile(show, doc_, loaded, damaged, error)) {
        Fail(show + ": " + error);
        return false;
    }
    // A damaged read with no message still says "damaged".
    const std::string damage = error.empty() ? "damaged" : error;
    if (damaged && !salvage) {
        Fail(show + ": " + damage + kSalvageHint);
        return false;
    }
    if (damaged)
        ToStderr(show + ": " + damage + "; kept what could be read (--salvage)");
    // Sets are read before the files are checked, so the panels of sets just read are checked too.
    if (!ReadSets(loaded, salvage))
        return false;
    for (auto& scene : loaded.Scenes)
        ForEachElement(*scene, [&](const Element& element) { CheckFiles(element); });
    // The document's show is replaced only after every step succeeded; any earlier false leaves
    // the previous show in place.
    doc_.ReplaceShow(std::move(loaded));
    doc_.ShowPath = show;
    doc_.GoToFrame(0, false);
    return true;
}

std::optional<std::filesystem::path> CliShow::Find(const std::string& stored) {
    // A miss is cached as nothing, so a missing file is warned about once however many elements
    // name it.
    const auto known = found_.find(stored);
    if (known != found_.end())
        return known->second;
    std::optional<std::filesystem::path> where;
    // A stored path that exists wins; otherwise only its file name is tried in the show's folder.
    if (IsFile(stored))
        where = stored;
    else if (const std::string name = FileName(stored); !name.empty() && IsFile(showFolder_ / name))
        where = showFolder_ / name;
    else
        ToStderr("missing file, kept as is: " + stored);
    found_[stored] = where;
    return where;
}

// Each scene that names a set file and did not bring its set along gets the set read from it.
// The scene and the set keep the stored path; a set file that is not found leaves the scene
// without a set.
bool CliShow::ReadSets(LoadedShow& show, bool salvage) {
    for (auto& scene : show.Scenes) {
        if (scene->GetSet() || !NamesAFile(scene->FilePath()))
            continue;
        const auto where = Find(scene->FilePath());
        if (!where)
            continue;
        std::string bytes, error, damage;
        if (!ReadWholeFile(*where, kMaxSetFileBytes, bytes, error)) {
            Fail(where->string() + ": " + error);
            return false;
        }
        inputs_.insert(Normal(*where));
        auto set = std::make_unique<Set>();
        DecodeSetFile(bytes, set->Panels, damage);
        if (!damage.empty()) {
            const std::string what = where->string() + ": damaged set file: " + damage;
            if (!salvage) {
                Fail(what + kSalvageHint);
                return false;
            }
            // Kept bytes are one leading byte plus kPanelBytes per panel read: if kPanelBytes were
            // 40, 3 panels would keep 121 bytes, and a 200-byte file would report 79 lost.
            const size_t kept = 1 + set->Panels.size() * kPanelBytes;
            ToStderr(what + "; kept the " + std::to_string(set->Panels.size()) +
                     " panels before it, lost the last " + std::to_string(bytes.size() - kept) +
                     " bytes (--salvage)");
        } else {
            // Only a set read without damage is recorded as whole, so SetFileOf returns nothing
            // for a salvaged set.
            wholeSets_[scene.get()] = Normal(*where);
        }
        // The set is named with the stored path, not with the path where it was found.
        set->SetName(scene->FilePath());
        set->Modified = false;
        scene->SetSet(std::move(set));
    }
    return true;
}

std::optional<std::filesystem::path> CliShow::SetFileOf(const Element& scene) const {
    const auto read = wholeSets_.find(&scene);
    if (read == wholeSets_.end())
        return std::nullopt;
    return read->second;
}

bool CliShow::IsInput(const std::filesystem::path& path) const {
    return inputs_.count(Normal(path)) > 0;
}

void CliShow::CheckFiles(const Element& element) {
    // A scene's FilePath is its set file, which ReadSets has already looked for.
    if (element.Kind() != ElementKind::Scene && NamesAFile(element.FilePath()))
        Find(element.FilePath());
    if (const Set* set = element.GetSet())
        for (const Panel& panel : set->Panels)
            if (panel.PicturePath.size() > 4)
                Find(panel.PicturePath);
}

void CliShow::LoadPictures() {
    PictureHooks& pictures = doc_.Pictures();
    for (int i = 0; i < doc_.SceneCount(); ++i)
        ForEachElement(*doc_.Scene(i), [&](Element& element) {
            if (element.Kind() == ElementKind::Actor && NamesAFile(element.FilePath()))
                if (const auto where = Find(element.FilePath())) {
                    // The element and the panel take the found path, so that their pictures load
                    // from where the file actually is.
                    element.SetFilePath(where->string());
                    pictures.LoadActorPicture(element, false);
                }
            if (Set* set = element.GetSet())
                for (Panel& panel : set->Panels)
                    if (panel.PicturePath.size() > 4)
                        if (const auto where = Find(panel.PicturePath)) {
                            panel.PicturePath = where->string();
                            pictures.LoadPanelPicture(panel);
                        }
        });
}
