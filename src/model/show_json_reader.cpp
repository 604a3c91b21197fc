/*
 * Parses a JSON show into a LoadedShow one event at a time through nlohmann's SAX interface.
 * ShowSax keeps a stack of Frames, one per open object or array, each recording which Node it
 * stands for and which member or item is being read. ContainerAt picks the Node of each new
 * container from its parent frame, and Take routes each scalar by the top frame. Elements are
 * built on a second stack of ElementBuilds, while the key, panel and set being read are single
 * members, and each is attached to its owner when its object ends. A value that does not fit
 * throws a FieldError naming its path, and ReadShowJsonFrom turns that, or a parse error, into
 * `error`.
 */
#include "model/show_json.h"

#include "model/doc.h"
#include "model/text.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <stdexcept>

// The JSON show is read event by event (nlohmann's SAX interface) straight into the elements
// of a LoadedShow: no second copy of the document is ever held, so a large show needs little
// more memory than the show itself.

using nlohmann::json;

namespace {

// The "format" and "version" members must hold exactly these values.
constexpr const char* kFormat = "kestrel-show";
constexpr int kVersion = 1;
// Deeper nesting than scene, element and a few levels below is not a show.
constexpr size_t kMaxDepth = 16;
// Doubles from here on round to infinity as float32.
constexpr double kFloatLimit = static_cast<double>(FLT_MAX) + 0x1p103;

// A refusal that names the field at fault.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a JSON value stands for where it is met.
enum class Node : uint8_t {
    // Show, Element, Key, Set and Panel are objects. Captions, Scenes, Keys, Channels, Children,
    // Panels and Corners are arrays (see IsArray). Skip may be either.
    Show,
    Captions,
    Scenes,
    Element,
    Keys,
    Key,
    Channels,
    Children,
    Set,
    Panels,
    Panel,
    Corners,
    Skip, // a member the show does not use, with everything inside it
};

// The members of each kind of object, by their place in these lists.
constexpr std::string_view kShowFields[] = {"format", "version", "captions", "scenes"};
// The enumerators are the positions in kShowFields, so the list and the enum must stay in the same
// order. The same holds for each list below and its enum.
enum ShowField { Format, Version, CaptionList, SceneList };

// There are fourteen names, so each member's bit in Frame::seen fits the 32-bit mask.
constexpr std::string_view kElementFields[] = {
    "kind",    "label",        "file",          "start",    "end",  "flags",    "reserved",
    "speedUp", "straightPath", "otherKindBits", "keyColor", "keys", "children", "set"};
enum ElementField {
    KindField,
    LabelField,
    FileField,
    StartField,
    EndField,
    FlagsField,
    ReservedField,
    SpeedUpField,
    StraightPathField,
    OtherKindBitsField,
    KeyColorField,
    KeysField,
    ChildrenField,
    SetField
};

constexpr std::string_view kKeyFields[] = {"frame", "hold", "hidden", "channels"};
enum KeyField { FrameField, HoldField, HiddenField, ChannelsField };

constexpr std::string_view kSetFields[] = {"name", "panels"};
enum SetField { NameField, PanelsField };

constexpr std::string_view kPanelFields[] = {"color",    "x",       "y",          "z",
                                             "selected", "picture", "textureRef", "keyColor"};
enum PanelField {
    ColorField,
    XField,
    YField,
    ZField,
    SelectedField,
    PictureField,
    TextureField,
    PanelKeyColorField
};

// This is a linear search by exact name. It returns -1 for a member the show does not use, and
// that member is then skipped.
template <size_t N> int FieldIndex(const std::string_view (&fields)[N], std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (fields[i] == name)
            return static_cast<int>(i);
    return -1;
}

// One open object or array, with the member or item being read in it.
struct Frame {
    explicit Frame(Node kind) : node(kind) {}
    Node node;
    std::string_view member; // objects: the name of the member being read
    int field = -1;          // objects: its place in the node's list; -1 for one not used
    // There is one bit per place in the node's field list, set in key(), so a member given twice
    // in one object is refused.
    uint32_t seen = 0;       // objects: the members met so far
    size_t index = 0;        // arrays: the item being read
    size_t skipDepth = 0;    // Skip: open objects and arrays inside the skipped member
};

// An element being read, with what only its end can settle.
struct ElementBuild {
    // The build owns the element until its object ends, when EndElement moves it into its parent
    // or into the show.
    std::unique_ptr<Element> element;
    // Keys are gathered here and replace the element's keys only at its end, where they are put in
    // order.
    std::vector<KeyFrame> keys;
    // The speed nibble and the straight-path bit come from two members and are applied together at
    // the end, so their order in the object does not matter.
    uint8_t speed = 0;
    // An element must have a kind: EndElement refuses one without.
    bool hasKind = false;
};

// One scalar value as the parser hands it over.
struct Scalar {
    enum Type { Null, Boolean, Integer, Unsigned, Float, String };
    explicit Scalar(Type kind) : type(kind) {}
    Type type;
    bool boolean = false;
    int64_t integer = 0;
    uint64_t unsignedValue = 0;
    double number = 0;
    // These views point into the parser's strings and stay valid only during the callback that
    // made the Scalar, so Take copies whatever it keeps.
    std::string_view text; // strings, and the digits of floats as written
};

class ShowSax : public nlohmann::json_sax<json> {
public:
    ShowSax(const CDoc& doc, LoadedShow& show) : doc_(doc), show_(show) {}

    const std::string& ParseError() const { return parseError_; }

    // Each scalar callback wraps its value in a Scalar and passes it to Value.
    bool null() override { return Value(Scalar(Scalar::Null)); }
    bool boolean(bool value) override {
        Scalar scalar(Scalar::Boolean);
        scalar.boolean = value;
        return Value(scalar);
    }
    bool number_integer(number_integer_t value) override {
        Scalar scalar(Scalar::Integer);
        scalar.integer = value;
        return Value(scalar);
    }
    bool number_unsigned(number_unsigned_t value) override {
        Scalar scalar(Scalar::Unsigned);
        scalar.unsignedValue = value;
        return Value(scalar);
    }
    bool number_float(number_float_t value, const string_t& digits) override {
        Scalar scalar(Scalar::Float);
        scalar.number = value;
        scalar.text = digits;
        return Value(scalar);
    }
    bool string(string_t& value) override {
        Scalar scalar(Scalar::String);
        scalar.text = value;
        return Value(scalar);
    }
    // A binary value is treated as null.
    bool binary(binary_t&) override { return Value(Scalar(Scalar::Null)); }

    bool start_object(std::size_t) override {
        // Inside a skipped member only the nesting depth is counted, so that its matching end can
        // be found.
        if (Skipping()) {
            ++frames_.back().skipDepth;
            return true;
        }
        // The kind is decided from the parent frame before the new frame is pushed, so ContainerAt
        // sees the member or item this object fills.
        const Node node = ContainerAt(true);
        // The object's target is made ready: a new element build, or a fresh key, set or panel.
        if (node == Node::Element)
            StartElement();
        else if (node == Node::Key)
            key_ = KeyFrame{};
        else if (node == Node::Set)
            set_ = std::make_unique<Set>();
        else if (node == Node::Panel)
            panel_ = Panel{};
        // The frame is pushed last, so StartElement's depth error names the array slot rather than
        // the new object.
        frames_.emplace_back(node);
        return true;
    }

    bool key(string_t& name) override {
        if (Skipping())
            return true;
        Frame& frame = frames_.back();
        // A name outside the node's list gives field -1 and an empty member, and the value that
        // follows is skipped.
        frame.field = FieldOf(frame.node, name);
        frame.member = frame.field < 0 ? std::string_view() : FieldName(frame.node, frame.field);
        if (frame.field >= 0) {
            // For example, "hold" is at place 1 of kKeyFields, so its bit is 2, and a second
            // "hold" in the same key finds the bit set and is refused.
            const uint32_t bit = 1u << frame.field;
            if (frame.seen & bit)
                throw FieldError(Path() + ": given twice");
            frame.seen |= bit;
        }
        return true;
    }

    bool end_object() override {
        if (EndSkipped())
            return true;
        // The frame is popped before the object is finished, so EndElement's Path ends at the
        // element's index in its array.
        const Node node = frames_.back().node;
        frames_.pop_back();
        // The key, set or panel is added to its owner only now, once all its members have been
        // read.
        if (node == Node::Element)
            EndElement();
        else if (node == Node::Key)
            elements_.back().keys.push_back(key_);
        else if (node == Node::Set)
            elements_.back().element->SetSet(std::move(set_));
        else if (node == Node::Panel)
            set_->AppendPanel(panel_);
        // The finished object counts as one item of the enclosing array.
        ItemDone();
        return true;
    }

    bool start_array(std::size_t) override {
        if (Skipping()) {
            ++frames_.back().skipDepth;
            return true;
        }
        const Node node = ContainerAt(false);
        frames_.emplace_back(node);
        return true;
    }

    bool end_array() override {
        if (EndSkipped())
            return true;
        // The frame is copied before it is popped, so its count can still be checked afterwards.
        const Frame frame = frames_.back();
        frames_.pop_back();
        // An array with too few numbers is refused only when it ends; an array with too many is
        // refused in Take as soon as the extra number arrives.
        if (frame.node == Node::Channels && frame.index != kChannelCount)
            throw FieldError(Path() + ": expected 12 numbers");
        if (frame.node == Node::Corners && frame.index != 4)
            throw FieldError(Path() + ": expected 4 numbers");
        ItemDone();
        return true;
    }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        // Returning false stops sax_parse, and the message kept here is reported instead of a
        // generic one.
        parseError_ = std::string("not a JSON show: ") + e.what();
        return false;
    }

private:
    // ---- where the parser is

    bool Skipping() const { return !frames_.empty() && frames_.back().node == Node::Skip; }

    // The end of an object or array inside a skipped member, or of the member itself.
    bool EndSkipped() {
        if (!Skipping())
            return false;
        // Objects and arrays nested in the skipped member only lower the depth. At zero, the
        // member itself ends and counts as one item of its container.
        if (frames_.back().skipDepth > 0) {
            --frames_.back().skipDepth;
        } else {
            frames_.pop_back();
            ItemDone();
        }
        return true;
    }

    // The path of the value being read: "scenes[0].keys[3].hold".
    std::string Path() const { return PathOf(frames_.size()); }
    // `frames` limits the path to the outer frames, so a caller can name an array rather than the
    // item inside it.
    std::string PathOf(size_t frames) const {
        std::string path;
        for (size_t i = 0; i < frames; ++i) {
            const Frame& frame = frames_[i];
            // Arrays add "[index]" and objects add ".member". For example, the frames
            // Show(scenes), Scenes(0), Element(keys), Keys(3) and Key(hold) give
            // "scenes[0].keys[3].hold".
            if (IsArray(frame.node)) {
                path += "[" + std::to_string(frame.index) + "]";
            } else {
                if (!path.empty())
                    path += ".";
                path += frame.member;
            }
        }
        // At the top level, before any member, the path reads "the show".
        return path.empty() ? "the show" : path;
    }

    static bool IsArray(Node node) {
        return node == Node::Captions || node == Node::Scenes || node == Node::Keys ||
               node == Node::Channels || node == Node::Children || node == Node::Panels ||
               node == Node::Corners;
    }

    static int FieldOf(Node node, std::string_view name) {
        switch (node) {
        case Node::Show:
            return FieldIndex(kShowFields, name);
        case Node::Element:
            return FieldIndex(kElementFields, name);
        case Node::Key:
            return FieldIndex(kKeyFields, name);
        case Node::Set:
            return FieldIndex(kSetFields, name);
        case Node::Panel:
            return FieldIndex(kPanelFields, name);
        default:
            return -1;
        }
    }

    // This is called only with a field that FieldOf found in the same node's list, so the index is
    // in range. Panel falls to the default case.
    static std::string_view FieldName(Node node, int field) {
        const auto i = static_cast<size_t>(field);
        switch (node) {
        case Node::Show:
            return kShowFields[i];
        case Node::Element:
            return kElementFields[i];
        case Node::Key:
            return kKeyFields[i];
        case Node::Set:
            return kSetFields[i];
        default:
            return kPanelFields[i];
        }
    }

    // An item of an array or a member of an object has been read.
    void ItemDone() {
        // Once the root object has ended, no frame is left to count in.
        if (frames_.empty())
            return;
        Frame& frame = frames_.back();
        // Only arrays count their items; key() marks an object's members instead.
        if (IsArray(frame.node))
            ++frame.index;
    }

    // What an object (or array) met here stands for; a refusal when nothing of that shape
    // belongs here.
    Node ContainerAt(bool object) {
        // The document's root must be an object, and it becomes the Show frame.
        if (frames_.empty()) {
            if (!object)
                throw FieldError("the show: expected an object");
            return Node::Show;
        }
        const Frame& frame = frames_.back();
        const auto expect = [&](bool wantObject, Node node, const char* what) {
            if (object != wantObject)
                throw FieldError(Path() + ": " + what);
            return node;
        };
        // The items of scenes, children and keys must be objects, and they are counted against a
        // limit. The refusal drops the array's own frame, so it names the array, for example
        // "scenes: more than 32767 scenes".
        const auto item = [&](Node node, size_t limit, const char* tooMany) {
            if (!object)
                throw FieldError(Path() + ": expected an object");
            if (frame.index >= limit)
                throw FieldError(PathOf(frames_.size() - 1) + ": " + tooMany);
            return node;
        };
        switch (frame.node) {
        case Node::Show:
            if (frame.field == CaptionList)
                return expect(false, Node::Captions, "expected an array");
            if (frame.field == SceneList)
                return expect(false, Node::Scenes, "expected an array");
            break;
        case Node::Scenes:
            return item(Node::Element, Element::kMaxChildren, "more than 32767 scenes");
        case Node::Children:
            return item(Node::Element, Element::kMaxChildren, "more than 32767 children");
        case Node::Keys:
            return item(Node::Key, Element::kMaxKeys, "more than 585 keys");
        // Panels must be objects, and each is appended to the set when it ends.
        case Node::Panels:
            if (!object)
                throw FieldError(Path() + ": expected an object");
            return Node::Panel;
        case Node::Element:
            if (frame.field == KeysField)
                return expect(false, Node::Keys, "expected an array");
            if (frame.field == ChildrenField)
                return expect(false, Node::Children, "expected an array");
            if (frame.field == SetField)
                return expect(true, Node::Set, "expected an object");
            break;
        case Node::Key:
            if (frame.field == ChannelsField)
                return expect(false, Node::Channels, "expected 12 numbers");
            break;
        case Node::Set:
            if (frame.field == PanelsField)
                return expect(false, Node::Panels, "expected an array");
            break;
        case Node::Panel:
            if (frame.field == XField || frame.field == YField || frame.field == ZField)
                return expect(false, Node::Corners, "expected 4 numbers");
            break;
        default:
            break;
        }
        // Any other container is allowed only as an unused member of an object, and it is skipped
        // whole. Where a known member or an array item must be a scalar, the container is refused;
        // for example, an object inside "captions" gets "captions[0]: expected a string".
        if (frame.field >= 0 || IsArray(frame.node))
            ScalarExpected();
        return Node::Skip;
    }

    // ---- scalars

    bool Value(const Scalar& value) {
        // A bare scalar as the whole document is refused in the same way as an array at the top.
        if (frames_.empty())
            throw FieldError("the show: expected an object");
        if (Skipping())
            return true;
        Take(value);
        // For example, reading the third caption moves the captions index to 3, while a member of
        // an object changes nothing here.
        ItemDone();
        return true;
    }

    // Stores a scalar where it belongs, or refuses it naming the field.
    void Take(const Scalar& value) {
        // The top frame decides where the value goes, and for an object its field decides which
        // member it fills.
        Frame& frame = frames_.back();
        switch (frame.node) {
        case Node::Show:
            ShowMember(frame.field, value);
            break;
        case Node::Captions:
            show_.Captions.push_back(Caption(value));
            break;
        case Node::Element:
            ElementMember(frame.field, value);
            break;
        case Node::Key:
            KeyMember(frame.field, value);
            break;
        case Node::Channels:
            // The check comes before the store, so an extra number is refused before it could be
            // written past the channels.
            if (frame.index >= kChannelCount)
                throw FieldError(PathOf(frames_.size() - 1) + ": expected 12 numbers");
            key_.Channels[frame.index] = Float(value);
            break;
        case Node::Set:
            if (frame.field == NameField)
                set_->SetName(Text(value));
            else if (frame.field == PanelsField)
                throw FieldError(Path() + ": expected an array");
            break;
        case Node::Panel:
            PanelMember(frame.field, value);
            break;
        case Node::Corners:
            if (frame.index >= 4)
                throw FieldError(PathOf(frames_.size() - 1) + ": expected 4 numbers");
            // The parent of the Corners frame is the panel, whose current field (x, y or z) picks
            // the array to fill.
            Corners(frames_[frames_.size() - 2].field)[frame.index] = Corner(value);
            break;
        case Node::Scenes:
        case Node::Children:
        case Node::Keys:
        case Node::Panels:
            // A scalar given as an item of these arrays is refused, because their items must be
            // objects.
            throw FieldError(Path() + ": expected an object");
        // Value returns before reaching here for a skipped member.
        case Node::Skip:
            break;
        }
    }

    // A member that must be a scalar was given an object or an array: refused with the
    // message a wrong scalar there would get.
    [[noreturn]] void ScalarExpected() {
        // Take first runs with a null, so that, for example, an array given for "label" is refused
        // with "expected a string", like any other wrong value there. The final throw covers a
        // place where a null would not be refused.
        Take(Scalar(Scalar::Null));
        throw FieldError(Path() + ": expected a scalar");
    }

    void ShowMember(int field, const Scalar& value) {
        // A format other than kFormat, or a version other than kVersion in either integer form,
        // refuses the whole show.
        if (field == Format && !(value.type == Scalar::String && value.text == kFormat))
            throw FieldError(std::string("format: expected \"") + kFormat + "\"");
        if (field == Version && !(value.type == Scalar::Integer && value.integer == kVersion) &&
            !(value.type == Scalar::Unsigned && value.unsignedValue == kVersion))
            throw FieldError("version: expected " + std::to_string(kVersion));
        if (field == CaptionList || field == SceneList)
            throw FieldError(Path() + ": expected an array");
    }

    std::string Caption(const Scalar& value) {
        std::string caption = Text(value);
        // The show file keeps one caption a line; a carriage return on its own is kept.
        if (caption.find('\n') != std::string::npos)
            throw FieldError(Path() + ": a caption is a single line");
        return caption;
    }

    void ElementMember(int field, const Scalar& value) {
        ElementBuild& build = elements_.back();
        Element& element = *build.element;
        switch (field) {
        case KindField:
            element.SetKind(Kind(value));
            build.hasKind = true;
            break;
        case LabelField:
            element.SetLabel(Text(value));
            break;
        case FileField:
            // A path longer than kMaxPathBytes is cut by CutText rather than refused.
            element.SetFilePath(CutText(Text(value), kMaxPathBytes));
            break;
        case StartField:
            element.StartFrame = Whole<int32_t>(value);
            break;
        case EndField:
            element.EndFrame = Whole<int32_t>(value);
            break;
        case FlagsField:
            // Only Selected and Movable mean anything today; the other bits are kept as given.
            element.Flags = Whole<uint16_t>(value);
            break;
        case ReservedField:
            element.Reserved = Whole<int32_t>(value);
            break;
        case KeyColorField:
            element.KeyColor = Whole<int32_t>(value);
            break;
        case SpeedUpField: {
            const auto speed = Whole<uint8_t>(value);
            if (speed > 15)
                throw FieldError(Path() + ": expected 0 to 15");
            // The straight-path bit already set is kept, so speedUp and straightPath can come in
            // either order. For example, straightPath true followed by speedUp 5 gives
            // kStraightPathBit | 5.
            build.speed = static_cast<uint8_t>((build.speed & kStraightPathBit) | speed);
            break;
        }
        case StraightPathField:
            if (value.type != Scalar::Boolean)
                throw FieldError(Path() + ": expected true or false");
            // The low four speed bits are kept, and only the flag is set or cleared.
            build.speed =
                static_cast<uint8_t>((build.speed & 0x0F) | (value.boolean ? kStraightPathBit : 0));
            break;
        case OtherKindBitsField: {
            const auto bits = Whole<uint32_t>(value);
            // A value with any bit outside KindWordBits::OtherBits is refused. Only those bits of
            // the word are replaced, and the rest stay as they were.
            if (bits & ~KindWordBits::OtherBits)
                throw FieldError(Path() + ": only bits 13-31 of the kind word");
            element.KindWord = (element.KindWord & ~KindWordBits::OtherBits) | bits;
            break;
        }
        // A scalar given for a container member is refused with the shape that was expected.
        case KeysField:
        case ChildrenField:
            throw FieldError(Path() + ": expected an array");
        case SetField:
            throw FieldError(Path() + ": expected an object");
        default:
            break;
        }
    }

    void KeyMember(int field, const Scalar& value) {
        switch (field) {
        case FrameField:
            key_.Frame = Whole<int32_t>(value);
            break;
        case HoldField:
            // Hold and Hidden must fit in int16; for example, 40000 is refused with "40000 is out
            // of range".
            key_.Hold = Whole<int16_t>(value);
            break;
        case HiddenField:
            key_.Hidden = Whole<int16_t>(value);
            break;
        case ChannelsField:
            throw FieldError(Path() + ": expected 12 numbers");
        default:
            break;
        }
    }

    void PanelMember(int field, const Scalar& value) {
        switch (field) {
        case ColorField:
            panel_.Color = Whole<int32_t>(value);
            break;
        case XField:
        case YField:
        case ZField:
            throw FieldError(Path() + ": expected 4 numbers");
        case SelectedField:
            // The value must fit Selected's type; for a uint8_t that means 0 to 255.
            panel_.Selected = Whole<uint8_t>(value);
            break;
        case PictureField:
            panel_.PicturePath = CutText(Text(value), kMaxPathBytes);
            break;
        case TextureField:
            panel_.TextureRef = Whole<int16_t>(value);
            break;
        case PanelKeyColorField:
            panel_.KeyColor = Whole<int32_t>(value);
            break;
        default:
            break;
        }
    }

    float* Corners(int field) {
        // Only x, y and z reach here, because ContainerAt opens Corners only for those fields.
        return field == XField ? panel_.X : field == YField ? panel_.Y : panel_.Z;
    }

    std::string Text(const Scalar& value) const {
        if (value.type != Scalar::String)
            throw FieldError(Path() + ": expected a string");
        return std::string(value.text);
    }

    ElementKind Kind(const Scalar& value) const {
        std::optional<ElementKind> kind;
        // A name is looked up with KindFromName. Any number from 0 to 255 is accepted whether or
        // not it names a kind, matching what the writer emits for kinds without a name.
        if (value.type == Scalar::String)
            kind = KindFromName(value.text);
        else if (value.type == Scalar::Integer && value.integer >= 0 && value.integer <= 255)
            kind = static_cast<ElementKind>(value.integer);
        else if (value.type == Scalar::Unsigned && value.unsignedValue <= 255)
            kind = static_cast<ElementKind>(value.unsignedValue);
        if (!kind)
            throw FieldError(Path() +
                             ": expected Movie, Sound, Actor, Scene, Script or Camera (or 0-255)");
        return *kind;
    }

    // Both kinds of integer event are range-checked against Int before the cast, so no value
    // wraps. A float such as 3.0 is refused even though it is whole.
    template <typename Int> Int Whole(const Scalar& value) const {
        bool fits = false;
        std::string written;
        if (value.type == Scalar::Integer) {
            // For a negative value only the lower bound can fail. A non-negative value is compared
            // as unsigned against Int's maximum. For example, Whole<uint8_t> of -1 fails the lower
            // bound of 0 and reports "-1 is out of range".
            fits =
                value.integer >= static_cast<int64_t>(std::numeric_limits<Int>::min()) &&
                (value.integer < 0 || static_cast<uint64_t>(value.integer) <=
                                          static_cast<uint64_t>(std::numeric_limits<Int>::max()));
            written = std::to_string(value.integer);
        } else if (value.type == Scalar::Unsigned) {
            fits = value.unsignedValue <= static_cast<uint64_t>(std::numeric_limits<Int>::max());
            written = std::to_string(value.unsignedValue);
        } else {
            throw FieldError(Path() + ": expected a whole number");
        }
        if (!fits)
            throw FieldError(Path() + ": " + written + " is out of range");
        // The value is known to fit Int at this point.
        return value.type == Scalar::Integer ? static_cast<Int>(value.integer)
                                             : static_cast<Int>(value.unsignedValue);
    }

    // A float32: a number, or one of the spellings of the values JSON has no number for.
    float Float(const Scalar& value) const {
        switch (value.type) {
        case Scalar::Integer:
            // A large integer rounds to the nearest float32; for example, 16777217 reads as
            // 16777216.
            return static_cast<float>(value.integer);
        case Scalar::Unsigned:
            return static_cast<float>(value.unsignedValue);
        case Scalar::Float:
            // kFloatLimit lies half a float32 step above FLT_MAX, the point from which rounding
            // reaches infinity. A magnitude below it rounds to at most FLT_MAX, while one at or
            // above it, such as 1e39, is refused using the digits as they were written.
            if (!(std::fabs(value.number) < kFloatLimit))
                throw FieldError(Path() + ": " + std::string(value.text) + " is out of range");
            return static_cast<float>(value.number);
        case Scalar::String:
            // A string must be one of the spellings NonNumberSpelling produces; any other string
            // falls through to the refusal below.
            if (const auto spelled = FloatFromSpelling(value.text))
                return *spelled;
            break;
        default:
            break;
        }
        throw FieldError(Path() + ": expected a number, \"NaN\", \"Infinity\" or \"-Infinity\"");
    }

    // A panel corner: finite, as a set file must hold it.
    float Corner(const Scalar& value) const {
        const float corner = Float(value);
        // Infinities and NaNs are allowed in channels but refused for corners.
        if (!std::isfinite(corner))
            throw FieldError(Path() + ": a panel corner must be a finite number");
        return corner;
    }

    // ---- elements

    void StartElement() {
        // This counts the elements open at once, the scene included, so a chain holds at most
        // kMaxDepth elements.
        if (elements_.size() >= kMaxDepth)
            throw FieldError(Path() + ": elements nested too deeply");
        ElementBuild build;
        build.element = std::make_unique<Element>();
        elements_.push_back(std::move(build));
    }

    // Everything an element's members could not settle alone, once all of them are read.
    void EndElement() {
        // The build is taken off the stack first, so elements_ now ends with the parent, or is
        // empty when the element is a top-level scene.
        ElementBuild build = std::move(elements_.back());
        elements_.pop_back();
        // The path is captured once, with this element's frame already popped, so messages read
        // like "scenes[2].kind: missing".
        const std::string where = Path();
        Element& element = *build.element;
        if (!build.hasKind)
            throw FieldError(where + ".kind: missing");
        const bool isScene = element.Kind() == ElementKind::Scene;
        if (elements_.empty() && !isScene)
            throw FieldError(where + ".kind: expected \"Scene\"");
        if (!elements_.empty() && isScene)
            throw FieldError(where + ".kind: a scene cannot hold a scene");
        // The set was attached when its object ended, so GetSet here reflects this element's own
        // "set" member.
        if (element.GetSet()) {
            if (!isScene)
                throw FieldError(where + ".set: only a scene has a set");
            // An inline set is on no disk yet: saving the show as .shw writes it.
            element.GetSet()->Unwritten = true;
        }
        // The speed is applied only here, since its two members could arrive in either order.
        element.SetSpeedUp(build.speed);
        // Keys are put in order the way the program's own key operations would.
        element.ReplaceKeys(std::move(build.keys));
        element.NormalizeKeys();
        // This runs after the element's children have been attached. If EnsureCameras reports
        // false, the scene is refused.
        if (isScene && !doc_.EnsureCameras(element))
            throw FieldError(where + ".children: no room for the scene's four cameras");
        // A finished top-level scene goes to the show's scene list; any other element goes into
        // the element still open around it.
        if (elements_.empty())
            show_.Scenes.push_back(std::move(build.element));
        else
            elements_.back().element->AddChild(std::move(build.element), false);
    }

    // doc_ is used only for EnsureCameras.
    const CDoc& doc_;
    LoadedShow& show_;
    std::vector<Frame> frames_;
    std::vector<ElementBuild> elements_;
    // One key, one panel and one set at a time are enough, because a key holds no keys and a set
    // holds no elements, so none of these can open inside another of its kind.
    KeyFrame key_;
    Panel panel_;
    std::unique_ptr<Set> set_;
    // This is set by parse_error, and it stays empty when the parse stopped in another way.
    std::string parseError_;
};

template <typename Input>
bool ReadShowJsonFrom(Input&& input, const CDoc& doc, LoadedShow& show, std::string& error) {
    // The show is built into a local result, so `show` is left untouched unless the whole document
    // is accepted.
    LoadedShow result;
    ShowSax sax(doc, result);
    try {
        // A FieldError thrown inside a callback unwinds out of sax_parse and is caught below with
        // its path message.
        if (!json::sax_parse(std::forward<Input>(input), &sax)) {
            error = sax.ParseError().empty() ? "not a JSON show" : sax.ParseError();
            return false;
        }
    } catch (const FieldError& e) {
        error = e.what();
        return false;
    } catch (const json::exception& e) {
        error = std::string("not a JSON show: ") + e.what();
        return false;
    }
    show = std::move(result);
    return true;
}

} // namespace

bool ReadShowJson(std::string_view text, const CDoc& doc, LoadedShow& show, std::string& error) {
    return ReadShowJsonFrom(text, doc, show, error);
}

bool ReadShowJsonFile(const std::filesystem::path& path, const CDoc& doc, LoadedShow& show,
                      std::string& error) {
    // The file is opened in binary mode so its bytes reach the parser unchanged, and it is read as
    // parsing goes. A failed open gives the same message as ReadWholeFile.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Couldn't read file";
        return false;
    }
    return ReadShowJsonFrom(in, doc, show, error);
}
