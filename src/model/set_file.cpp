/*
 * Writes and reads .set panel records field by field, in the same order both ways: colour, twelve
 * corner floats, the selected byte, a 129-byte picture-name field, texture reference and key
 * colour, 4 + 48 + 1 + 129 + 2 + 4 = 188 bytes. DecodeSetFile reads records one after another
 * after the version byte and stops at the first damaged one.
 */
#include "model/set_file.h"

#include "model/binary_io.h"
#include "model/code_page.h"
#include "model/text.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr size_t kPicturePathBytes = 129;
} // namespace

void WritePanel(ByteWriter& out, const Panel& panel) {
    out.I32(panel.Color);
    for (const float* corners : {panel.X, panel.Y, panel.Z})
        for (int i = 0; i < 4; ++i)
            out.F32(corners[i]);
    out.U8(panel.Selected);
    out.FixedText(FieldText(panel.PicturePath, kPicturePathBytes), kPicturePathBytes);
    out.I16(panel.TextureRef);
    out.I32(panel.KeyColor);
}

namespace {

bool FiniteCorners(const Panel& panel) {
    for (const float* corners : {panel.X, panel.Y, panel.Z})
        for (int i = 0; i < 4; ++i)
            if (!std::isfinite(corners[i]))
                return false;
    return true;
}

// A name as the program stores it: ended by a zero within its field, and no control
// characters, which no file name on the systems that write sets holds.
bool IsStoredName(std::string_view field) {
    // A field with no zero in all 129 bytes is rejected, so a stored name is at most 128 bytes.
    const size_t end = field.find('\0');
    if (end == std::string_view::npos)
        return false;
    return std::none_of(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(end),
                        [](char c) {
                            const auto byte = static_cast<unsigned char>(c);
                            return byte < 0x20 || byte == 0x7F;
                        });
}

} // namespace

bool ReadPanel(ByteReader& in, Panel& panel, std::string& damage) {
    std::string_view path;
    bool ok = in.I32(panel.Color);
    for (float* corners : {panel.X, panel.Y, panel.Z})
        for (int i = 0; i < 4; ++i)
            ok = ok && in.F32(corners[i]);
    // Each read runs only if every read before it succeeded.
    ok = ok && in.U8(panel.Selected) && in.Raw(path, kPicturePathBytes) &&
         in.I16(panel.TextureRef) && in.I32(panel.KeyColor);
    if (!ok)
        damage = "is cut off";
    else if (!FiniteCorners(panel))
        damage = "has corners that are not numbers";
    else if (!IsStoredName(path))
        damage = "has a picture name that is not text";
    else
        damage.clear();
    if (!damage.empty())
        return false;
    // Only the text before the first zero is kept; IsStoredName has checked that there is one.
    panel.PicturePath = TextFromFile(path.substr(0, path.find('\0')));
    panel.TextureRef = -1;
    return true;
}

std::string EncodeSetFile(const Set& set) {
    ByteWriter out;
    out.U8(kSetFileVersion);
    for (const Panel& panel : set.Panels)
        WritePanel(out, panel);
    return out.Bytes();
}

bool DecodeSetFile(std::string_view bytes, std::vector<Panel>& panels, std::string& damage) {
    ByteReader in(bytes);
    uint8_t version;
    damage.clear();
    if (!in.U8(version))
        return false;
    panels.reserve(in.Remaining() / kPanelBytes);
    // Example: the second panel starts at byte 189, so its damage reads "panel 2 (byte 189) has
    // corners that are not numbers". A file of only the version byte gives no panels and true.
    while (in.Remaining() >= kPanelBytes) {
        const size_t at = in.Position();
        Panel panel;
        if (!ReadPanel(in, panel, damage)) {
            damage = "panel " + std::to_string(panels.size() + 1) + " (byte " + std::to_string(at) +
                     ") " + damage;
            return false;
        }
        panels.push_back(std::move(panel));
    }
    return true;
}
