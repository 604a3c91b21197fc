/*
 * Builds a show from a parsed screenplay and writes it together with its scripts and name cards.
 * WriteScreenplayShow empties the doc, then feeds each scene in turn to a ScreenplayShowBuilder.
 * The builder adds the scene element, a caption, one actor per speaker and a Script element. It
 * queues each RTF and PNG in files_ instead of writing it. Only Write goes to disk: it checks the
 * length of .shw paths, makes the cards folder, and passes every queued file and the show file to
 * AtomicFiles for one commit. taken_ keeps file names distinct, and cards_ makes each speaker's
 * card once.
 */
#include "script/screenplay_show.h"

#include "imaging/name_card.h"
#include "model/code_page.h"
#include "model/doc.h"
#include "model/show_files.h"
#include "model/text.h"
#include "model/timecode.h"
#include "platform/atomic_file.h"
#include "script/cast_staging.h"
#include "script/rtf_writer.h"
#include "script/screenplay_script.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// The floor for a scene with few or no words.
constexpr int kMinimumSeconds = 3;
// PlaceCast gives the staged camera key to this many of the scene's first children.
constexpr int kSceneCameras = 4;
// A card's width on the stage, in stage units (five feet, or as many centimetres).
constexpr float kCardWidth = 60;

// A name of what every file system takes: letters, digits, "-" and "_"; anything else
// becomes "_".
std::string SafeFileName(const QString& text) {
    // Non-ASCII letters pass too: "Dr. Who?" becomes "Dr__Who_". Empty text gives "_", so a file
    // stem is never empty.
    QString name;
    for (const QChar c : text)
        name += c.isLetterOrNumber() || c == u'-' || c == u'_' ? c : QChar(u'_');
    return name.isEmpty() ? std::string("_") : name.toStdString();
}

// Height over width: a card's height is its width times this.
constexpr float kCardShape = static_cast<float>(kNameCardHeight) / kNameCardWidth;

// A name card's size on the stage. In rostrum mode a picture is as many stage units wide as it
// has pixels, as the picture loader makes it.
CardSize CardOnStage(bool rostrum) {
    // Outside rostrum mode every card is 60 units wide, whatever its picture's pixel size.
    const float width = rostrum ? static_cast<float>(kNameCardWidth) : kCardWidth;
    return {width, width * kCardShape};
}

// The text cut to what a show file's label field holds whole.
std::string FittingLabel(const QString& text) {
    // Trimmed first, so spaces at either end of a heading or cue take no room in the field.
    return TextFromFile(FieldText(text.trimmed().toStdString(), kMaxNameBytes + 1));
}

// A folder made for the show's files, removed again unless the show is written.
class MadeFolder {
public:
    // A folder already there is used as is and never recorded, so only a folder this call created
    // can be removed. A false return with no error code means something that is not a folder has
    // the name.
    bool Make(const std::filesystem::path& folder, std::string& error) {
        std::error_code code;
        if (std::filesystem::is_directory(folder, code))
            return true;
        if (!std::filesystem::create_directory(folder, code)) {
            error = folder.string() + ": Couldn't make the folder (" +
                    (code ? code.message() : "a file of that name is there") + ")";
            return false;
        }
        made_ = folder;
        return true;
    }
    void Keep() { made_.clear(); }
    // remove fails on a folder that still holds files, so written cards are never deleted; that
    // error is dropped.
    ~MadeFolder() {
        std::error_code ignored;
        if (!made_.empty())
            std::filesystem::remove(made_, ignored);
    }

private:
    std::filesystem::path made_;
};

class ScreenplayShowBuilder {
public:
    // showPath_ is made absolute first, so folder_ and every queued path are absolute even when
    // showPath is relative.
    ScreenplayShowBuilder(CDoc& doc, const std::filesystem::path& showPath)
        : doc_(doc), showPath_(std::filesystem::absolute(showPath)),
          folder_(showPath_.parent_path()), name_(showPath_.stem().string()) {}

    bool AddScene(const ScreenplayScene& text, int position, std::string& error);
    bool Write(ShowFileType type, std::string& error);
    int Characters() const { return static_cast<int>(cards_.size()); }
    const std::string& LastLabel() const { return lastLabel_; }

private:
    void PlaceCast(Element& scene, const QStringList& speakers);
    void AddScript(Element& scene, const ScreenplayScene& text, const QString& number);
    std::filesystem::path CardsFolder() const { return folder_ / (name_ + "-cards"); }
    std::filesystem::path CardOf(const QString& name);
    // A file no other of the show's files has taken: "stem.ext", else "stem-2.ext" and on.
    std::filesystem::path FreePath(const std::filesystem::path& folder, const std::string& stem,
                                   const char* extension);

    CDoc& doc_;
    std::filesystem::path showPath_;
    std::filesystem::path folder_;
    std::string name_; // the show's file name without its extension
    std::string lastLabel_;
    // Exact speaker name to card path, across all scenes.
    std::map<QString, std::filesystem::path> cards_;
    // Every path FreePath has handed out; files already on disk are not consulted.
    std::set<std::filesystem::path> taken_;
    // Queued paths and bytes, written only by Write.
    std::vector<std::pair<std::filesystem::path, std::string>> files_;
};

bool ScreenplayShowBuilder::AddScene(const ScreenplayScene& text, int position,
                                     std::string& error) {
    // A heading without its own number takes its place: the third scene becomes "3".
    const QString number = text.number.isEmpty() ? QString::number(position) : text.number;
    // FrameRate over 100, rounded: 2997 gives 30 frames, 2500 gives 25.
    const int32_t second = (doc_.FrameRate + 50) / 100;
    // A null scene is reported as the show being full.
    Element* scene = doc_.NewScene(SceneSeconds(SpokenWords(text)) * second);
    if (!scene) {
        error = "more scenes than a show holds (" + std::to_string(Element::kMaxChildren) + ")";
        return false;
    }
    lastLabel_ = FittingLabel(QStringLiteral("SCENE ") + number + u' ' + text.heading);
    scene->SetLabel(lastLabel_);
    // A caption at each scene's start: the storyboard shows the scene with its cast.
    doc_.Captions.push_back(FormatTimecode(scene->StartFrame, doc_.FrameRate) + lastLabel_);
    // Speakers come in the order they first speak, so actors and cards line up with StageCast's
    // order.
    PlaceCast(*scene, Speakers(text));
    AddScript(*scene, text, number);
    return true;
}

void ScreenplayShowBuilder::PlaceCast(Element& scene, const QStringList& speakers) {
    const CastStaging staging =
        StageCast(static_cast<int>(speakers.size()), CardOnStage(doc_.RostrumMode),
                  doc_.NewCameraKey(), doc_.AspectRatio, doc_.RostrumMode);
    // Every camera gets the same single key from the one staging.
    for (int i = 0; i < kSceneCameras; ++i)
        scene.GetChild(i)->ReplaceKeys({staging.camera});
    for (qsizetype i = 0; i < speakers.size(); ++i) {
        auto actor = MakeElement(ElementKind::Actor, scene.StartFrame, scene.EndFrame,
                                 FittingLabel(speakers[i]));
        actor->SetFilePath(CardOf(speakers[i]).string());
        actor->Aspect = kCardShape;
        // Indexed by speaker, so StageCast has to return one card for each speaker it was given.
        actor->ReplaceKeys({staging.cards[static_cast<size_t>(i)]});
        scene.AddChild(std::move(actor), false);
    }
}

void ScreenplayShowBuilder::AddScript(Element& scene, const ScreenplayScene& text,
                                      const QString& number) {
    const std::filesystem::path path =
        FreePath(folder_, name_ + "-scene-" + SafeFileName(number), ".rtf");
    // The scene is laid out and encoded as RTF now, but written only by Write.
    files_.emplace_back(path, WriteRtf(*SceneScript(text)));
    auto script = MakeElement(ElementKind::Script, scene.StartFrame, scene.EndFrame,
                              FittingLabel(QString::fromStdString(FileTitle(path.string()))));
    script->SetFilePath(path.string());
    // One default key over the whole scene.
    script->ReplaceKeys({KeyFrame{}});
    scene.AddChild(std::move(script), false);
}

std::filesystem::path ScreenplayShowBuilder::CardOf(const QString& name) {
    // Keyed on the exact cue, so "MARY" speaking in ten scenes makes one PNG.
    const auto known = cards_.find(name);
    if (known != cards_.end())
        return known->second;
    // Names that SafeFileName maps alike, such as "O'Neil" and "O_Neil", get O_Neil.png and
    // O_Neil-2.png.
    const std::filesystem::path path = FreePath(CardsFolder(), SafeFileName(name), ".png");
    files_.emplace_back(path, NameCardPng(name));
    cards_[name] = path;
    return path;
}

std::filesystem::path ScreenplayShowBuilder::FreePath(const std::filesystem::path& folder,
                                                      const std::string& stem,
                                                      const char* extension) {
    std::filesystem::path path = folder / (stem + extension);
    // Counting from 2, so the first clash gives "stem-2".
    for (int n = 2; taken_.count(path); ++n)
        path = folder / (stem + "-" + std::to_string(n) + extension);
    taken_.insert(path);
    return path;
}

bool ScreenplayShowBuilder::Write(ShowFileType type, std::string& error) {
    // Only .shw has the path limit; a .json show skips this check.
    if (type == ShowFileType::Shw)
        if (const auto tooLong = PathsTooLongForShowFile(doc_); !tooLong.empty()) {
            error = showPath_.string() +
                    ": path longer than a show file can hold (128 bytes): " + tooLong.front() +
                    " (a .json show holds it)";
            return false;
        }
    // Declared before the files, so that it goes after them: the folder is empty by then.
    MadeFolder cards;
    // The folder is made only when at least one card is queued.
    if (!cards_.empty() && !cards.Make(CardsFolder(), error))
        return false;
    AtomicFiles files;
    std::string problem;
    for (const auto& [path, bytes] : files_)
        if (!files.Add(path, bytes, problem)) {
            error = path.string() + ": Couldn't write file (" + problem + ")";
            return false;
        }
    // The show is encoded now, after every scene has been added to doc_, and added last.
    if (!files.Add(showPath_, EncodeShow(type, doc_), problem)) {
        error = showPath_.string() + ": Couldn't write file (" + problem + ")";
        return false;
    }
    // Every return before Keep leaves a cards folder made here to be removed.
    if (!files.Commit(problem)) {
        error = showPath_.string() + ": Couldn't write file (" + problem + ")";
        return false;
    }
    // Reached only after a successful commit, so the folder stays only with its cards in it.
    cards.Keep();
    return true;
}

} // namespace

// 12 words give (24+4)/5 = 5 seconds; 7 words give 18/5 = 3, and any count under 8 ends on the
// 3-second floor.
int SceneSeconds(int words) {
    // 2.5 words a second: words x 2 / 5, rounded up.
    return std::max(kMinimumSeconds, (words * 2 + 4) / 5);
}

bool WriteScreenplayShow(const Screenplay& screenplay, const std::filesystem::path& showPath,
                         CDoc& doc, const std::function<void(const std::string&)>& progress,
                         ScreenplayShowCounts& counts, std::string& error) {
    // Decided by the extension alone, before anything in doc changes.
    const ShowFileType type = ShowFileTypeOf(showPath);
    if (type == ShowFileType::Unknown) {
        error = showPath.string() + ": not a show file type (expected .shw or .json)";
        return false;
    }
    // The doc is emptied first, so after a later failure it holds the part of the show built until
    // then.
    doc.ReplaceShow(LoadedShow{});
    ScreenplayShowBuilder builder(doc, showPath);
    const int scenes = static_cast<int>(screenplay.scenes.size());
    for (int i = 0; i < scenes; ++i) {
        // Positions count from 1, matching the default scene numbers.
        if (!builder.AddScene(screenplay.scenes[static_cast<size_t>(i)], i + 1, error)) {
            error = showPath.string() + ": " + error;
            return false;
        }
        progress("scene " + std::to_string(i + 1) + " of " + std::to_string(scenes) + ": " +
                 builder.LastLabel());
    }
    if (!builder.Write(type, error))
        return false;
    // Counts are set only on success.
    counts = {scenes, builder.Characters()};
    return true;
}
