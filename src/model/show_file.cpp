#include "model/show_file.h"

#include "model/binary_io.h"
#include "model/code_page.h"
#include "model/doc.h"
#include "model/text.h"

#include <algorithm>

namespace {

constexpr size_t kNameBytes = 129;
constexpr size_t kOldNameBytes = 41; // version 1
// A show's tree is Root, scenes, their elements and perhaps a level or two below; deeper
// nesting is damage.
constexpr size_t kMaxDepth = 16;

void WriteElement(ByteWriter& out, const Element& element) {
    out.U8(kShowFileVersion);
    out.I16(static_cast<int16_t>(element.ChildCount()));
    out.I32(element.Reserved);
    out.FixedText(element.Label(), kNameBytes);
    out.FixedText(CutText(element.FilePath()), kNameBytes);
    out.I32(element.StartFrame);
    out.I32(element.EndFrame);
    out.U16(element.Flags);
    out.U32(element.KindWord);
    out.I16(static_cast<int16_t>(element.KeyCount() * kKeyFrameBytes));
    for (const KeyFrame& key : element.Keys()) {
        for (float channel : key.Channels)
            out.F32(channel);
        out.I32(key.Frame);
        out.I16(key.Hold);
        out.I16(key.Hidden);
    }
    out.I32(element.KeyColor);
}

void WriteTree(ByteWriter& out, const Element& element) {
    WriteElement(out, element);
    for (int i = 0; i < element.ChildCount(); ++i)
        WriteTree(out, *element.GetChild(i));
}

// One record in the layout of its own version byte; the result is its child count, or -1 when
// the record is cut off or does not make sense (`damage` says which).
int ReadElement(ByteReader& in, Element& element, std::string& damage) {
    uint8_t version = 0;
    int16_t children = 0, keyBytes = 0;
    std::string label, path;
    if (!in.U8(version) || !in.I16(children)) {
        damage = "is cut off";
        return -1;
    }
    if (version < 1 || version > 3) {
        damage = "has an unknown version " + std::to_string(version);
        return -1;
    }
    if (children < 0) {
        damage = "has a negative number of children";
        return -1;
    }
    const size_t nameBytes = version == 1 ? kOldNameBytes : kNameBytes;
    bool ok = in.I32(element.Reserved) && in.FixedText(label, nameBytes) &&
              in.FixedText(path, nameBytes) && in.I32(element.StartFrame) &&
              in.I32(element.EndFrame) && in.U16(element.Flags);
    if (version == 3) {
        ok = ok && in.U32(element.KindWord);
    } else {
        uint8_t kind = 0;
        ok = ok && in.U8(kind);
        element.KindWord = kind;
    }
    ok = ok && in.I16(keyBytes);
    if (ok && keyBytes < 0) {
        damage = "has a negative length of keys";
        return -1;
    }
    std::vector<KeyFrame> keys(static_cast<size_t>(std::max<int16_t>(keyBytes, 0)) /
                               kKeyFrameBytes);
    std::string_view block;
    ok = ok && in.Raw(block, static_cast<size_t>(keyBytes));
    ByteReader keyReader(block);
    for (KeyFrame& key : keys) {
        for (float& channel : key.Channels)
            keyReader.F32(channel);
        keyReader.I32(key.Frame);
        keyReader.I16(key.Hold);
        keyReader.I16(key.Hidden);
    }
    ok = ok && in.I32(element.KeyColor);
    if (!ok) {
        damage = "is cut off";
        return -1;
    }
    // The upper flag bits only ever counted children still to be read.
    element.Flags &= Element::SelectedFlag | Element::MovableFlag;
    element.SetLabel(TextFromFile(label));
    element.SetFilePath(TextFromFile(path));
    element.ReplaceKeys(std::move(keys));
    return children;
}

// Where a position of the logical stream lies in the stored bytes, where each LF that came
// from a CR LF pair is two bytes.
size_t StoredOffset(std::string_view stored, size_t logical) {
    for (size_t at = 0;;) {
        const size_t crlf = stored.find("\r\n", at);
        const size_t run = (crlf == std::string_view::npos ? stored.size() : crlf) - at;
        if (logical <= run || crlf == std::string_view::npos)
            return std::min(at + logical, stored.size());
        logical -= run;
        at = crlf + 1; // the CR is not in the logical stream; its LF is
    }
}

std::vector<std::string> ReadCaptions(std::string_view rest) {
    std::vector<std::string> captions;
    const size_t headerEnd = rest.find('\n');
    if (headerEnd == std::string_view::npos)
        return captions;
    rest.remove_prefix(headerEnd + 1);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        captions.push_back(TextFromFile(rest.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return captions;
}

} // namespace

std::string ToTextMode(std::string_view logical) {
    std::string stored;
    stored.reserve(logical.size() + logical.size() / 16);
    // Copied in runs between line feeds, each line feed stored as CR LF.
    for (size_t start = 0; start < logical.size();) {
        const size_t lf = logical.find('\n', start);
        if (lf == std::string_view::npos) {
            stored.append(logical.substr(start));
            break;
        }
        stored.append(logical.substr(start, lf - start));
        stored.append("\r\n");
        start = lf + 1;
    }
    return stored;
}

std::string FromTextMode(std::string_view stored) {
    std::string logical;
    logical.reserve(stored.size());
    // Copied in runs; of each CR LF pair only the LF is kept.
    for (size_t start = 0; start < stored.size();) {
        const size_t crlf = stored.find("\r\n", start);
        if (crlf == std::string_view::npos) {
            logical.append(stored.substr(start));
            break;
        }
        logical.append(stored.substr(start, crlf - start));
        start = crlf + 1;
    }
    return logical;
}

std::string EncodeShowFile(const Element& root, const std::vector<std::string>& captions) {
    ByteWriter out;
    WriteTree(out, root);
    out.Raw(std::to_string(captions.size()) + " CAPTIONS\n");
    for (const std::string& caption : captions)
        out.Raw(caption + "\n");
    return ToTextMode(out.Bytes());
}

bool DecodeShowFile(std::string_view stored, const CDoc& doc, LoadedShow& show, bool& truncated,
                    std::string& error) {
    const std::string logical = FromTextMode(stored);
    ByteReader in(logical);
    const auto fileVersion = logical.empty() ? 0 : static_cast<uint8_t>(logical[0]);
    Element root;
    std::string damage;
    const int sceneCount = ReadElement(in, root, damage);
    if (sceneCount < 0) {
        error = "not a show file";
        return false;
    }
    LoadedShow result;
    truncated = false;
    // The elements still expecting children, innermost last, with how many each still expects.
    struct Open {
        Element* element;
        int expected;
    };
    std::vector<Open> open;
    int scenesExpected = sceneCount;
    int records = 1;
    size_t recordStart = in.Position();
    while (scenesExpected > 0 || !open.empty()) {
        while (!open.empty() && open.back().expected == 0)
            open.pop_back();
        if (open.empty() && scenesExpected == 0)
            break;
        recordStart = in.Position();
        auto element = std::make_unique<Element>();
        const int children = ReadElement(in, *element, damage);
        const bool isScene = element->Kind() == ElementKind::Scene;
        // A scene belongs directly under Root and nowhere else.
        if (children >= 0 && isScene != open.empty())
            damage = isScene ? "is a scene inside another element" : "is outside any scene";
        else if (children >= 0 && open.size() >= kMaxDepth)
            damage = "is nested too deep";
        if (!damage.empty()) {
            truncated = true;
            break;
        }
        ++records;
        Element* record = element.get();
        if (open.empty()) {
            --scenesExpected;
            result.Scenes.push_back(std::move(element));
            if (fileVersion < 3)
                doc.EnsureCameras(*record);
        } else {
            --open.back().expected;
            if (!open.back().element->AddChild(std::move(element), false)) {
                damage = "is one child too many for its parent";
                truncated = true;
                break;
            }
        }
        open.push_back({record, children});
    }
    if (truncated) {
        const size_t at = StoredOffset(stored, recordStart);
        error = "damaged at byte " + std::to_string(at) + " (element record " +
                std::to_string(records + 1) + " " + damage + "): the " + std::to_string(records) +
                " records before it can be read, the last " + std::to_string(stored.size() - at) +
                " bytes cannot";
    }

    for (auto& scene : result.Scenes) {
        if (fileVersion < 3) {
            // Older shows kept the camera moves in the scene's own keys.
            Element* camera = scene->GetChild(0);
            for (KeyFrame key : scene->Keys())
                camera->AddKey(key, 0);
        }
        doc.EnsureCameras(*scene);
    }
    result.HasCaptions = !truncated && !in.AtEnd();
    if (result.HasCaptions)
        result.Captions = ReadCaptions(in.Rest());
    show = std::move(result);
    return true;
}
