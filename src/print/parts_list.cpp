/*
 * Builds the parts list as text. A PathList starts with the date and the show's path, then three
 * passes over the scenes each add a heading and then the set names, the panel picture paths or the
 * children's file paths. One set of listed paths is shared across all three passes, so a path
 * already listed under an earlier heading is not repeated under a later one.
 */
#include "print/parts_list.h"

#include "model/doc.h"
#include "print/storyboard_painter.h"

#include <set>
#include <utility>

namespace {

// The text of the list, each path in it once (the first time it is used) however often and
// wherever the show uses it.
class PathList {
public:
    explicit PathList(std::string text) : text_(std::move(text)) {}
    void Heading(const char* text) { text_ += text; }
    void Add(const std::string& path) {
        // Empty paths are skipped; insert's second member is false for a path already listed, so
        // it is not written again.
        if (!path.empty() && listed_.insert(path).second)
            text_ += path + "\r\n";
    }
    const std::string& Text() const { return text_; }

private:
    std::set<std::string> listed_;
    std::string text_;
};

template <typename Visit> void ForEachScene(const CDoc& doc, Visit visit) {
    for (int i = 0; i < doc.SceneCount(); ++i)
        visit(*doc.Scene(i));
}

} // namespace

std::string PartsListText(const CDoc& doc, const std::string& showPath, QDate date) {
    PathList list(FooterDate(date).toStdString() + "\r\n" + showPath);
    list.Heading("\r\n\r\nSETS\r\n\r\n");
    ForEachScene(doc, [&](const Element& scene) {
        if (const Set* set = scene.GetSet())
            list.Add(set->Name());
    });
    list.Heading("\r\nSET PANELS\r\n\r\n");
    ForEachScene(doc, [&](const Element& scene) {
        if (const Set* set = scene.GetSet())
            for (const Panel& panel : set->Panels)
                list.Add(panel.PicturePath);
    });
    list.Heading("\r\nACTORS\r\n\r\n");
    ForEachScene(doc, [&](const Element& scene) {
        for (int i = 0; i < scene.ChildCount(); ++i)
            list.Add(scene.GetChild(i)->FilePath());
    });
    return list.Text();
}
