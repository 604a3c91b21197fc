#include "model/show_file.h"

#include "model/binary_io.h"
#include "model/code_page.h"
#include "model/doc.h"
#include "model/text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kNameBytes = 129;
constexpr size_t kOldNameBytes = 41; // version 1
constexpr size_t kRecordBytes = 285; // a version 3 record without its keys
// A show's tree is Root, scenes, their elements and perhaps a level or two below; deeper
// nesting is damage.
constexpr size_t kMaxDepth = 16;

// Adds logical bytes to stored ones: each LF as CR LF.
void AppendTextMode(std::string& stored, std::string_view logical) {
    for (size_t start = 0; start < logical.size();) {
        const auto* lf = static_cast<const char*>(
            std::memchr(logical.data() + start, '\n', logical.size() - start));
        const size_t end = lf ? static_cast<size_t>(lf - logical.data()) : logical.size();
        stored.append(logical.data() + start, end - start);
        if (!lf)
            break;
        stored += "\r\n";
        start = end + 1;
    }
}

// The keys of a record, field by field, into a block of key count x 56 bytes.
void WriteKeys(char* at, const std::vector<KeyFrame>& keys) {
    for (const KeyFrame& key : keys) {
        for (float channel : key.Channels) {
            StoreF32(at, channel);
            at += 4;
        }
        StoreLe(at, static_cast<uint32_t>(key.Frame), 4);
        StoreLe(at + 4, static_cast<uint16_t>(key.Hold), 2);
        StoreLe(at + 6, static_cast<uint16_t>(key.Hidden), 2);
        at += 8;
    }
}

// `count` keys from a key block, each written once into its place in `keys`.
void ReadKeys(const char* at, size_t count, std::vector<KeyFrame>& keys) {
    keys.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        KeyFrame key;
        for (float& channel : key.Channels) {
            channel = LoadF32(at);
            at += 4;
        }
        key.Frame = static_cast<int32_t>(LoadLe(at, 4));
        key.Hold = static_cast<int16_t>(static_cast<uint16_t>(LoadLe(at + 4, 2)));
        key.Hidden = static_cast<int16_t>(static_cast<uint16_t>(LoadLe(at + 6, 2)));
        at += 8;
        keys.push_back(key);
    }
}

void WriteElement(ByteWriter& out, const Element& element) {
    out.U8(kShowFileVersion);
    out.I16(static_cast<int16_t>(element.ChildCount()));
    out.I32(element.Reserved);
    out.FixedText(FieldText(element.Label(), kNameBytes), kNameBytes);
    out.FixedText(FieldText(element.FilePath(), kNameBytes), kNameBytes);
    out.I32(element.StartFrame);
    out.I32(element.EndFrame);
    out.U16(element.Flags);
    out.U32(element.KindWord);
    const size_t keyBytes = element.Keys().size() * kKeyFrameBytes;
    out.I16(static_cast<int16_t>(keyBytes));
    std::string& bytes = out.Bytes();
    bytes.resize(bytes.size() + keyBytes);
    WriteKeys(bytes.data() + bytes.size() - keyBytes, element.Keys());
    out.I32(element.KeyColor);
}

// The bytes of the element records of the tree.
size_t LogicalSize(const Element& element) {
    size_t size = kRecordBytes + static_cast<size_t>(element.KeyCount()) * kKeyFrameBytes;
    for (int i = 0; i < element.ChildCount(); ++i)
        size += LogicalSize(*element.GetChild(i));
    return size;
}

// Each record is laid out in `record` and then added to the stored bytes, text mode.
void WriteTree(std::string& stored, ByteWriter& record, const Element& element) {
    record.Bytes().clear();
    WriteElement(record, element);
    AppendTextMode(stored, record.Bytes());
    for (int i = 0; i < element.ChildCount(); ++i)
        WriteTree(stored, record, *element.GetChild(i));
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
    std::vector<KeyFrame> keys;
    std::string_view block;
    ok = ok && in.Raw(block, static_cast<size_t>(keyBytes));
    if (ok)
        ReadKeys(block.data(), static_cast<size_t>(keyBytes) / kKeyFrameBytes, keys);
    ok = ok && in.I32(element.KeyColor);
    if (!ok) {
        damage = "is cut off";
        return -1;
    }
    element.SetLabel(TextFromFile(label));
    element.SetFilePath(TextFromFile(path));
    element.ReplaceKeys(std::move(keys));
    return children;
}

// Takes each CR LF pair back as a single LF, in place, and notes where each such LF lies in the
// logical stream (to find a position in the stored bytes again).
void FromTextModeInPlace(std::string& text, std::vector<size_t>& pairs) {
    char* data = text.data();
    const size_t size = text.size();
    size_t to = 0;
    for (size_t from = 0; from < size;) {
        const auto* cr = static_cast<const char*>(std::memchr(data + from, '\r', size - from));
        const size_t runEnd = cr ? static_cast<size_t>(cr - data) : size;
        if (to != from)
            std::memmove(data + to, data + from, runEnd - from);
        to += runEnd - from;
        if (!cr)
            break;
        const bool pair = runEnd + 1 < size && data[runEnd + 1] == '\n';
        if (pair)
            pairs.push_back(to);
        data[to++] = pair ? '\n' : '\r';
        from = runEnd + (pair ? 2 : 1);
    }
    text.resize(to);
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
    stored.reserve(logical.size() + logical.size() / 64);
    AppendTextMode(stored, logical);
    return stored;
}

std::string FromTextMode(std::string_view stored) {
    std::string logical(stored);
    std::vector<size_t> pairs;
    FromTextModeInPlace(logical, pairs);
    return logical;
}

std::string EncodeShowFile(const Element& root, const std::vector<std::string>& captions) {
    std::string stored;
    // One buffer for the whole file, with room for the CRs of the line feeds in it.
    const size_t size = LogicalSize(root);
    stored.reserve(size + size / 64 + 4096);
    ByteWriter record;
    WriteTree(stored, record, root);
    AppendTextMode(stored, std::to_string(captions.size()) + " CAPTIONS\n");
    for (const std::string& caption : captions) {
        // Each caption is one line: a line break inside one (JSON can hold it) would read
        // back as a caption of its own.
        std::string line = caption;
        std::replace(line.begin(), line.end(), '\n', ' ');
        AppendTextMode(stored, TextForFile(line));
        stored += "\r\n";
    }
    return stored;
}

bool DecodeShowFile(std::string stored, const CDoc& doc, LoadedShow& show, bool& truncated,
                    std::string& error) {
    const size_t storedSize = stored.size();
    std::string logical = std::move(stored);
    std::vector<size_t> pairs;
    FromTextModeInPlace(logical, pairs);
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
        // Each CR LF pair before the record is one byte more in the file.
        const size_t at =
            recordStart +
            static_cast<size_t>(std::lower_bound(pairs.begin(), pairs.end(), recordStart) -
                                pairs.begin());
        error = "damaged at byte " + std::to_string(at) + " (element record " +
                std::to_string(records + 1) + " " + damage + "): the " + std::to_string(records) +
                " records before it can be read, the last " + std::to_string(storedSize - at) +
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
