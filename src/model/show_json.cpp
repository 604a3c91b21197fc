/*
 * Writes a document as JSON text and converts float32 values to and from the spellings that the
 * JSON form uses for infinities and NaNs. ShowJsonWriter streams the show straight to an ostream
 * by hand, one member per line, and walks scenes and their children recursively, so no nlohmann
 * tree is built for the whole show. FloatText and Text give it the spellings of numbers and
 * strings. WriteFrameStatesJson instead builds a small nlohmann value for the current frame, using
 * FloatValue so that its numbers print with the same nine digits. The spellings that
 * NonNumberSpelling produces are exactly the ones FloatFromSpelling reads back.
 */
#include "model/show_json.h"

#include "model/doc.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <sstream>

using nlohmann::json;

namespace {

// These must match the reader's kFormat and kVersion, which refuse any other value.
constexpr const char* kFormat = "kestrel-show";
constexpr int kVersion = 1;

constexpr std::string_view kNotANumber = "NaN";
constexpr std::string_view kInfinity = "Infinity";
constexpr std::string_view kMinusInfinity = "-Infinity";
// This bit pattern is spelled plainly as "NaN". Every other NaN keeps its exact 32 bits in the
// "NaN(0x...)" spelling, so it reads back unchanged.
constexpr uint32_t kQuietNaN = 0x7FC00000;

// The JSON spelling of a float that reads back as the same float32: nine significant digits
// (with a point, so that -0 stays -0), or a string for what JSON has no number for.
std::string FloatText(float value) {
    // Infinities and NaNs come back quoted, because JSON has no literal for them.
    if (const auto spelling = NonNumberSpelling(value))
        return "\"" + *spelling + "\"";
    char text[32];
    // Nine significant digits are enough for any float32 to read back as the same float; for
    // example, 0.1f prints as 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string written = text;
    // Without a point or an exponent the reader would get an integer. For example, -0 would print
    // as "-0" and read back as integer 0, losing its sign, so ".0" makes it "-0.0"; likewise 3
    // becomes "3.0".
    if (written.find_first_of(".e") == std::string::npos)
        written += ".0";
    return written;
}

// The same for a value inside a nlohmann document.
json FloatValue(float value) {
    if (const auto spelling = NonNumberSpelling(value))
        return *spelling;
    // The stored double is the one nearest the nine-digit text, not the float's exact widened
    // value, so a dump prints the short spelling: 0.1f dumps as 0.100000001 instead of the longer
    // exact expansion.
    return std::strtod(FloatText(value).c_str(), nullptr);
}

json ChannelsValue(const KeyFrame& key) {
    json channels = json::array();
    for (float value : key.Channels)
        channels.push_back(FloatValue(value));
    return channels;
}

// A kind by its name, or by its number when it has none.
json KindValue(ElementKind kind) {
    // A kind that KindFromNumber recognises is written by its name. Any other value is written as
    // its number, which the reader accepts in the range 0-255.
    if (KindFromNumber(static_cast<long long>(kind)))
        return KindName(kind);
    return static_cast<int>(kind);
}

// Writes the show member by member as it walks the tree: one line per key and per panel,
// every other member on a line of its own.
class ShowJsonWriter {
public:
    explicit ShowJsonWriter(std::ostream& out) : out_(out) {}

    // Captions and scenes each print as "[]" when empty; otherwise each item gets its own line and
    // the closing bracket sits on a line of its own.
    void Show(const CDoc& doc) {
        out_ << "{\n  \"format\": \"" << kFormat << "\",\n  \"version\": " << kVersion
             << ",\n  \"captions\": [";
        for (size_t i = 0; i < doc.Captions.size(); ++i) {
            out_ << (i ? ",\n    " : "\n    ");
            Text(doc.Captions[i]);
        }
        out_ << (doc.Captions.empty() ? "]" : "\n  ]") << ",\n  \"scenes\": [";
        for (int i = 0; i < doc.SceneCount(); ++i) {
            out_ << (i ? ",\n" : "\n");
            WriteElement(*doc.Scene(i), 4);
        }
        out_ << (doc.SceneCount() ? "\n  ]" : "]") << "\n}\n";
    }

private:
    // `indent` is the column of this element's braces. Its members sit two columns further in and
    // its children four, so each level of children adds four.
    void WriteElement(const Element& element, int indent) {
        const std::string pad(static_cast<size_t>(indent), ' ');
        const std::string inner = pad + "  ";
        // SpeedUp packs the speed into its low four bits and the straight-path flag into
        // kStraightPathBit. They are written as two members, and the reader packs them back
        // together.
        const uint8_t speed = element.SpeedUp();
        out_ << pad << "{\n" << inner << "\"kind\": " << KindValue(element.Kind()).dump();
        out_ << ",\n" << inner << "\"label\": ";
        Text(element.Label());
        out_ << ",\n" << inner << "\"file\": ";
        Text(element.FilePath());
        out_ << ",\n" << inner << "\"start\": " << element.StartFrame;
        out_ << ",\n" << inner << "\"end\": " << element.EndFrame;
        out_ << ",\n" << inner << "\"flags\": " << element.Flags;
        out_ << ",\n" << inner << "\"reserved\": " << element.Reserved;
        out_ << ",\n" << inner << "\"speedUp\": " << (speed & 0x0F);
        out_ << ",\n"
             << inner << "\"straightPath\": " << ((speed & kStraightPathBit) ? "true" : "false");
        // The kind word's other bits are written only when some are set, and the reader accepts
        // only bits within OtherBits there.
        if (const uint32_t other = element.KindWord & KindWordBits::OtherBits)
            out_ << ",\n" << inner << "\"otherKindBits\": " << other;
        out_ << ",\n" << inner << "\"keyColor\": " << element.KeyColor;
        out_ << ",\n" << inner << "\"keys\": [";
        for (int i = 0; i < element.KeyCount(); ++i) {
            out_ << (i ? ",\n" : "\n") << inner << "  ";
            Key(element.Keys()[static_cast<size_t>(i)]);
        }
        out_ << (element.KeyCount() ? "\n" + inner + "]" : "]");
        // Children are left out when there are none, and the reader then takes the element as
        // having no children.
        if (element.ChildCount() > 0) {
            out_ << ",\n" << inner << "\"children\": [";
            for (int i = 0; i < element.ChildCount(); ++i) {
                out_ << (i ? ",\n" : "\n");
                WriteElement(*element.GetChild(i), indent + 4);
            }
            out_ << "\n" << inner << "]";
        }
        // A set with no panels and an empty name is not written, so such a scene reads back
        // without a set.
        if (const Set* set = element.GetSet();
            set && (set->PanelCount() > 0 || !set->Name().empty()))
            SetValue(*set, inner);
        out_ << "\n" << pad << "}";
    }

    void Key(const KeyFrame& key) {
        out_ << "{\"frame\": " << key.Frame << ", \"hold\": " << key.Hold
             << ", \"hidden\": " << key.Hidden << ", \"channels\": ";
        // This writes exactly kChannelCount numbers, the count the reader requires.
        Floats(key.Channels, kChannelCount);
        out_ << "}";
    }

    void SetValue(const Set& set, const std::string& pad) {
        out_ << ",\n" << pad << "\"set\": {\n" << pad << "  \"name\": ";
        Text(set.Name());
        out_ << ",\n" << pad << "  \"panels\": [";
        for (int i = 0; i < set.PanelCount(); ++i) {
            const Panel& panel = set.Panels[static_cast<size_t>(i)];
            // Each panel takes one line: its color, its x, y and z corner arrays of four, then its
            // selection, picture, texture and key color.
            out_ << (i ? ",\n" : "\n") << pad << "    {\"color\": " << panel.Color;
            for (const auto& [name, corners] :
                 {std::pair{"x", panel.X}, std::pair{"y", panel.Y}, std::pair{"z", panel.Z}}) {
                out_ << ", \"" << name << "\": ";
                Floats(corners, 4);
            }
            // The cast makes a byte-sized field print as a number rather than as a character.
            out_ << ", \"selected\": " << static_cast<int>(panel.Selected) << ", \"picture\": ";
            Text(panel.PicturePath);
            out_ << ", \"textureRef\": " << panel.TextureRef << ", \"keyColor\": " << panel.KeyColor
                 << "}";
        }
        out_ << (set.PanelCount() ? "\n" + pad + "  ]" : "]") << "\n" << pad << "}";
    }

    void Floats(const float* values, size_t count) {
        out_ << "[";
        for (size_t i = 0; i < count; ++i)
            out_ << (i ? ", " : "") << FloatText(values[i]);
        out_ << "]";
    }

    // A JSON string: the text is UTF-8, so only quotes, backslashes and controls are escaped.
    void Text(std::string_view text) {
        out_ << '"';
        // `run` marks the start of the bytes not yet written. Plain bytes are passed over and
        // flushed in one write just before each escape, and once more at the end.
        size_t run = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            // The comparison is unsigned, so the bytes of UTF-8 sequences (0x80 and up) pass
            // through unescaped.
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            out_.write(text.data() + run, static_cast<std::streamsize>(i - run));
            run = i + 1;
            switch (c) {
            case '"':
                out_ << "\\\"";
                break;
            case '\\':
                out_ << "\\\\";
                break;
            case '\n':
                out_ << "\\n";
                break;
            case '\r':
                out_ << "\\r";
                break;
            case '\t':
                out_ << "\\t";
                break;
            default: {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out_ << escaped;
            }
            }
        }
        out_.write(text.data() + run, static_cast<std::streamsize>(text.size() - run));
        out_ << '"';
    }

    std::ostream& out_;
};

} // namespace

// Infinity is tested first, since isnan is false for it. A finite number gets no spelling.
std::optional<std::string> NonNumberSpelling(float value) {
    if (std::isinf(value))
        return std::string(value > 0 ? kInfinity : kMinusInfinity);
    if (!std::isnan(value))
        return std::nullopt;
    const auto bits = std::bit_cast<uint32_t>(value);
    if (bits == kQuietNaN)
        return std::string(kNotANumber);
    // Any NaN other than the plain one is spelled with its bits as eight uppercase hex digits, as
    // in "NaN(0xFFC00000)".
    char text[24];
    std::snprintf(text, sizeof text, "NaN(0x%08X)", static_cast<unsigned>(bits));
    return std::string(text);
}

std::optional<float> FloatFromSpelling(std::string_view text) {
    if (text == kInfinity)
        return std::numeric_limits<float>::infinity();
    if (text == kMinusInfinity)
        return -std::numeric_limits<float>::infinity();
    if (text == kNotANumber)
        return std::bit_cast<float>(kQuietNaN);
    // "NaN(0x" and eight hexadecimal digits of a NaN, then ")".
    constexpr std::string_view prefix = "NaN(0x";
    // The six prefix characters, eight digits and ")" make fifteen characters, and any other
    // length is refused before parsing.
    if (text.size() != prefix.size() + 9 || !text.starts_with(prefix) || !text.ends_with(")"))
        return std::nullopt;
    uint32_t bits = 0;
    const char* digits = text.data() + prefix.size();
    // from_chars takes hex digits in either case but no sign. If fewer than eight digits are
    // consumed, or the bits are not a NaN, the text is refused, so this spelling can never stand
    // for an ordinary number.
    const auto [end, error] = std::from_chars(digits, digits + 8, bits, 16);
    const float value = std::bit_cast<float>(bits);
    if (error != std::errc() || end != digits + 8 || !std::isnan(value))
        return std::nullopt;
    return value;
}

void WriteShowJson(const CDoc& doc, std::ostream& out) {
    // The writer holds only a reference to the stream, so it lives for this one call.
    ShowJsonWriter(out).Show(doc);
}

std::string WriteShowJson(const CDoc& doc) {
    std::ostringstream out;
    WriteShowJson(doc, out);
    // Moving from the stream hands over its buffer (C++20) rather than copying the finished text.
    return std::move(out).str();
}

std::string WriteFrameStatesJson(CDoc& doc) {
    json states = json::array();
    // With no scene at the current frame, "states" stays empty and "scene" is null.
    Element* scene = doc.FindSceneAt(doc.CurrentFrame());
    auto stateOf = [](const Element& element) {
        return json{{"label", element.Label()},
                    {"kind", KindValue(element.Kind())},
                    {"hidden", element.State.Hidden},
                    {"hold", element.State.Hold},
                    {"channels", ChannelsValue(element.State)}};
    };
    if (scene) {
        states.push_back(stateOf(*scene));
        // The scene comes first, then only its direct children; deeper descendants are not listed.
        for (int i = 0; i < scene->ChildCount(); ++i)
            states.push_back(stateOf(*scene->GetChild(i)));
    }
    const json result = {{"frame", doc.CurrentFrame()},
                         {"scene", scene ? json(scene->Label()) : json(nullptr)},
                         {"stageCamera", ChannelsValue(doc.Camera.Key)},
                         {"states", states}};
    // The result is indented by two and ends with a newline.
    return result.dump(2) + "\n";
}
