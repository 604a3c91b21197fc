#include "model/set_file.h"

#include "model/binary_io.h"
#include "model/code_page.h"
#include "model/text.h"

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

bool ReadPanel(ByteReader& in, Panel& panel) {
    std::string path;
    bool ok = in.I32(panel.Color);
    for (float* corners : {panel.X, panel.Y, panel.Z})
        for (int i = 0; i < 4; ++i)
            ok = ok && in.F32(corners[i]);
    ok = ok && in.U8(panel.Selected) && in.FixedText(path, kPicturePathBytes) &&
         in.I16(panel.TextureRef) && in.I32(panel.KeyColor);
    panel.PicturePath = TextFromFile(path);
    panel.TextureRef = -1;
    return ok;
}

std::string EncodeSetFile(const Set& set) {
    ByteWriter out;
    out.U8(kSetFileVersion);
    for (const Panel& panel : set.Panels)
        WritePanel(out, panel);
    return out.Bytes();
}

bool DecodeSetFile(std::string_view bytes, std::vector<Panel>& panels) {
    ByteReader in(bytes);
    uint8_t version;
    if (!in.U8(version))
        return false;
    while (in.Remaining() >= kPanelBytes) {
        Panel panel;
        ReadPanel(in, panel);
        panels.push_back(std::move(panel));
    }
    return true;
}
