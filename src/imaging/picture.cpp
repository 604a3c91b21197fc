/*
 * Holds a picture as a bottom-up pixel buffer whose rows are padded to 4 bytes, with a
 * 4-byte-per-entry blue, green, red palette for 2, 4 and 8 bits. It also holds two sizes: the
 * stored width and height, which may be rounded up, and ImageWidth/ImageHeight for the content
 * inside them. Bitmaps and Targa files are parsed here, and other formats go through the image
 * library. Writing uses Write for bitmaps and Targa and the encoders for PNG and JPEG, each saved
 * atomically. Conversions and resampling go pixel by pixel through PixelAt and PutPixel. Create
 * resets pixels, palette and content size, so any reader sets ImageWidth/ImageHeight after calling
 * it.
 */
#include "imaging/picture.h"

#include "imaging/image_library.h"
#include "model/binary_io.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// The size of the info header that follows the 14-byte file header, so a bitmap's palette starts
// at byte 54.
constexpr int kHeaderBytes = 40;
constexpr int kFileHeaderBytes = 14;
constexpr int kTargaHeaderBytes = 18;
// Picture files larger than this are not read.
constexpr std::uintmax_t kMaxPictureFileBytes = 256u << 20;
// The library refuses what the program would refuse.
static_assert(kImageLibraryMaxSide == CPicture::kMaxReadSide);

// Only depths 2, 4 and 8 carry a palette; 16, 24 and 32 get 0 entries, so their palette_ is empty.
int PaletteEntries(int bits) {
    switch (bits) {
    case 2:
        return 4;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// Little-endian values at an offset; bytes past the end read as zero, as a short file leaves
// its picture zeroed.
uint32_t Le(std::string_view data, size_t at, int count) {
    // The value is built from the highest byte down: bytes 0x34 0x12 at the offset, with count 2,
    // give 0x1234.
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        const size_t index = at + static_cast<size_t>(i);
        value = (value << 8) | (index < data.size() ? static_cast<unsigned char>(data[index]) : 0u);
    }
    return value;
}

// Copies up to `count` bytes from `data` at `at` into `out`; what the data lacks stays as it is.
void CopyFrom(std::string_view data, size_t at, uint8_t* out, size_t count) {
    // An offset at or past the end copies nothing, and the destination keeps its bytes.
    if (at >= data.size())
        return;
    const size_t n = std::min(count, data.size() - at);
    std::memcpy(out, data.data() + at, n);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool ReadFile(const std::string& path, std::string& bytes) {
    std::error_code error;
    // The size is checked before anything is read, so a file over 256 MiB, or one whose size
    // cannot be found, is refused without allocating.
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxPictureFileBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return true;
}

void PutPixel(uint8_t* row, int x, int bits, const PixelBGRA& p) {
    if (bits == 16) {
        // A 5-5-5 pixel takes the top five bits of each channel: blue in bits 0-4, green 5-9, red
        // 10-14. Pure red (0xFF, 0, 0) gives 0x7C00, stored low byte first.
        const auto value =
            static_cast<uint16_t>((p.blue >> 3) | ((p.green & 0xF8) << 2) | ((p.red & 0xF8) << 7));
        row[x * 2] = static_cast<uint8_t>(value & 0xFF);
        row[x * 2 + 1] = static_cast<uint8_t>(value >> 8);
        return;
    }
    uint8_t* at = row + static_cast<size_t>(x) * static_cast<size_t>(bits / 8);
    at[0] = p.blue;
    at[1] = p.green;
    at[2] = p.red;
    if (bits == 32)
        at[3] = p.alpha;
}

} // namespace

// Reads one pixel of a row in the picture's own format into BGRA. An 8-bit index past the palette,
// and depths 2 and 4, leave the PixelBGRA as default-constructed.
PixelBGRA PixelAt(const CPicture& picture, const uint8_t* row, int x) {
    PixelBGRA p;
    switch (picture.BitCount()) {
    case 8: {
        const auto& palette = picture.Palette();
        const size_t entry = static_cast<size_t>(row[x]) * 4;
        if (entry + 2 < palette.size()) {
            p.blue = palette[entry];
            p.green = palette[entry + 1];
            p.red = palette[entry + 2];
        }
        break;
    }
    case 16: {
        const unsigned value = row[x * 2] | (row[x * 2 + 1] << 8);
        // This undoes PutPixel's packing: 0x7C00 gives red 0xF8, green 0, blue 0, so the lowest
        // three bits of each channel read as zero.
        p.red = static_cast<uint8_t>((value >> 7) & 0xF8);
        p.green = static_cast<uint8_t>((value >> 2) & 0xF8);
        p.blue = static_cast<uint8_t>((value << 3) & 0xF8);
        break;
    }
    case 24:
    case 32: {
        const uint8_t* at =
            row + static_cast<size_t>(x) * static_cast<size_t>(picture.BitCount() / 8);
        p.blue = at[0];
        p.green = at[1];
        p.red = at[2];
        if (picture.BitCount() == 32)
            p.alpha = at[3];
        break;
    }
    default:
        break;
    }
    return p;
}

CPicture::CPicture() {
    // A new picture is already a valid 16 by 16, 8-bit one, with Create's grey-ramp palette.
    Create(16, 16, 8);
}

// With roundTo 2 the size goes up to a power of two: 300 gives 512. Any other positive step goes
// to its next multiple: 300 with 64 gives 320. A step of 0 or less keeps the size. Growth stops
// once the value passes kMaxSide, and Create then refuses such a size.
int CPicture::RoundedSize(int size, int roundTo) {
    if (roundTo <= 0)
        return size;
    int stored = roundTo == 2 ? 2 : roundTo;
    while (stored < size && stored <= kMaxSide)
        stored = roundTo == 2 ? stored * 2 : stored + roundTo;
    return stored;
}

bool CPicture::Create(int width, int height, int bits) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        (bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    width_ = width;
    height_ = height;
    bits_ = bits;
    // Each row is padded to whole 32-bit words: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
    // bytes.
    stride_ = (width * bits + 31) / 32 * 4;
    palette_.assign(static_cast<size_t>(PaletteEntries(bits)) * 4, 0);
    // Entry i starts with blue, green and red all set to i, and its fourth byte set to 0.
    for (int i = 0; i < PaletteEntries(bits); ++i)
        std::fill_n(palette_.begin() + i * 4, 3, static_cast<uint8_t>(i));
    pixels_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(height) + 4, 0);
    ImageWidth = static_cast<uint16_t>(width);
    ImageHeight = static_cast<uint16_t>(height);
    return true;
}

// ---- reading

bool CPicture::Load(const std::string& path, bool showErrors, int roundTo, Prompter& prompter) {
    // The extension is matched anywhere in the first 255 characters, lower-cased, so for library
    // formats the first match in table order decides.
    const std::string lower = Lower(path.substr(0, 255));
    toldWhy_ = false;
    if (lower.find(".tga") != std::string::npos) {
        // Both Targa failures below are told exactly when showErrors is set, so toldWhy_ follows
        // it.
        toldWhy_ = showErrors;
        std::string bytes;
        if (!ReadFile(path, bytes)) {
            if (showErrors)
                prompter.ShowMessage("Error opening graphics file");
            return false;
        }
        // Read decides by content, so a file named .tga that holds a bitmap is read as a bitmap.
        if (!Read(bytes, roundTo, prompter)) {
            if (showErrors)
                prompter.ShowMessage("Error loading graphics file");
            return false;
        }
        return true;
    }
    static constexpr std::pair<const char*, const char*> kDecoders[] = {
        {".jpg", "JPEG"}, {".gif", "GIF"}, {".bmp", "BMP"}, {".png", "PNG"},
        {".tif", "TIFF"}, {".pcx", "PCX"}, {".wmf", "WMF"}};
    for (const auto& [extension, format] : kDecoders)
        if (lower.find(extension) != std::string::npos)
            return LoadWithImageLibrary(path, format, roundTo, prompter);
    // An unknown extension fails with no message, and toldWhy_ stays false.
    return false;
}

bool CPicture::LoadWithImageLibrary(const std::string& path, const char* format, int roundTo,
                                    Prompter& prompter) {
    // The size comes from the file's header first: a picture too large to read is refused
    // before any memory is spent on its pixels. The refusal is always told, also when a show's
    // pictures load quietly: the picture would otherwise go missing without a word.
    const auto size = PingImage(path, format);
    // When the header yields no size, this check is skipped and decoding goes ahead.
    if (size && (size->width > kLargestPictureFileSide || size->height > kLargestPictureFileSide)) {
        prompter.ShowMessage(ErrorText("Image is bigger than the maximum size allowed of:",
                                       kLargestPictureFileSide));
        toldWhy_ = true;
        return false;
    }
    // Larger pictures come scaled down to what the program holds; a header that lies about
    // the size meets the library's own limits, which match ours.
    const auto image = DecodeImage(path, format);
    if (!image || image->width > kMaxReadSide || image->height > kMaxReadSide)
        return false;
    const int w = image->width, h = image->height;
    // A cut-out keeps its alpha in a 32-bit picture, which textures take as the card's own.
    const int n = image->channels;
    // The decoded channel count sets the depth: 3 channels give 24 bits, 4 give 32. The stored
    // size is rounded, while ImageWidth/ImageHeight keep the decoded size.
    if (!Create(RoundedSize(w, roundTo), RoundedSize(h, roundTo), n * 8))
        return false;
    ImageWidth = static_cast<uint16_t>(w);
    ImageHeight = static_cast<uint16_t>(h);
    // Content at the top left; padding on the right and at the bottom. Bytes go blue, green,
    // red (and alpha), as a bitmap keeps them.
    for (int r = 0; r < h; ++r) {
        const uint8_t* in = image->pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(w) *
                                                       static_cast<size_t>(n);
        // With height 4 rounded to 8, content rows 0 to 3 land in stored rows 7 to 4, the top of
        // the bottom-up buffer.
        uint8_t* out = Row(height_ - 1 - r);
        for (int x = 0; x < w; ++x) {
            out[x * n] = in[x * n + 2];
            out[x * n + 1] = in[x * n + 1];
            out[x * n + 2] = in[x * n];
            if (n == 4)
                out[x * n + 3] = in[x * n + 3];
        }
    }
    return true;
}

bool CPicture::Read(std::string_view data, int roundTo, Prompter& prompter) {
    // The two-byte signature picks the bitmap reader; anything else is tried as Targa.
    if (Le(data, 0, 2) == 0x4D42)
        return ReadBitmap(data, prompter);
    return ReadTarga(data, roundTo, prompter);
}

bool CPicture::ReadBitmap(std::string_view data, Prompter& prompter) {
    const uint32_t fileSize = Le(data, 2, 4);
    const uint32_t pixelOffset = Le(data, 10, 4);
    const auto width = static_cast<int32_t>(Le(data, kFileHeaderBytes + 4, 4));
    const auto height = static_cast<int32_t>(Le(data, kFileHeaderBytes + 8, 4));
    const auto bits = static_cast<int>(Le(data, kFileHeaderBytes + 14, 2));
    // 2- and 4-bit bitmaps are refused, although Create accepts those depths.
    if (bits < 8) {
        prompter.ShowMessage("Less than 256 colors not supportred!");
        return false;
    }
    // A bitmap stored top-down says so with a negative height.
    const bool topDown = height < 0 && height > -kMaxReadSide - 1;
    const int rows = topDown ? -height : height;
    if (width < 1 || width > kMaxReadSide || rows < 1 || rows > kMaxReadSide ||
        !Create(width, rows, bits)) {
        prompter.ShowMessage("Not a valid BMP or TGA file!");
        return false;
    }
    Reserved1 = static_cast<uint16_t>(Le(data, 6, 2));
    Reserved2 = static_cast<uint16_t>(Le(data, 8, 2));
    // The 1024-byte palette is read right after the 14 + 40 header bytes, in the file's blue,
    // green, red, reserved order.
    if (bits == 8)
        CopyFrom(data, kFileHeaderBytes + kHeaderBytes, palette_.data(), palette_.size());
    // The pixel byte count comes from the file-size field, capped at the buffer. If fileSize is
    // not above pixelOffset, nothing is copied, and a file shorter than it claims leaves the rest
    // zero.
    if (fileSize > pixelOffset) {
        const size_t count = std::min<size_t>(fileSize - pixelOffset, pixels_.size());
        CopyFrom(data, pixelOffset, pixels_.data(), count);
    }
    if (topDown)
        FlipVertical();
    return true;
}

bool CPicture::ReadTarga(std::string_view data, int roundTo, Prompter& prompter) {
    const uint32_t idLength = Le(data, 0, 1);
    const uint32_t type = Le(data, 2, 1);
    const uint32_t mapLength = Le(data, 5, 2);
    const uint32_t mapEntryBits = Le(data, 7, 1);
    const auto width = static_cast<int>(Le(data, 12, 2));
    const auto height = static_cast<int>(Le(data, 14, 2));
    int bits = static_cast<int>(Le(data, 16, 1));
    if (bits == 15)
        bits = 16; // the same 5-5-5 pixels
    // Type 3 or below admits only the uncompressed kinds. A colour map is skipped, not read, so an
    // 8-bit Targa keeps Create's grey palette.
    const bool valid = (bits == 8 || bits == 16 || bits == 24 || bits == 32) && width >= 1 &&
                       width <= kMaxReadSide && height >= 1 && height <= kMaxReadSide && type <= 3;
    if (!valid || !Create(RoundedSize(width, roundTo), RoundedSize(height, roundTo), bits)) {
        prompter.ShowMessage("Not a valid BMP or TGA file!");
        return false;
    }
    ImageWidth = static_cast<uint16_t>(width);
    ImageHeight = static_cast<uint16_t>(height);
    size_t at = kTargaHeaderBytes + idLength;
    if (mapLength != 0)
        at += static_cast<size_t>(mapLength) * mapEntryBits / 8;
    // Rows in file order from the bottom up: content at the bottom left of a padded picture.
    const size_t fileRowBytes = static_cast<size_t>(bits) * static_cast<size_t>(width) / 8;
    // Only the file's rows are copied, into stored rows 0 upward; rows added by rounding stay
    // zero.
    for (int r = 0; r < std::min(height, height_); ++r) {
        CopyFrom(data, at, Row(r), fileRowBytes);
        at += fileRowBytes;
    }
    return true;
}

// ---- writing

std::string CPicture::Write(Format format) const {
    ByteWriter out;
    // Targa header: id length and colour-map type 0, image type 2, nine zero bytes of colour-map
    // spec and origin, then the size and depth. Rows are written from stored row 0 without
    // padding, which matches Targa's bottom-left default.
    if (format == Targa) {
        out.Raw(std::string(2, '\0'));
        out.U8(2);
        out.Raw(std::string(9, '\0'));
        out.U16(static_cast<uint16_t>(width_));
        out.U16(static_cast<uint16_t>(height_));
        out.U8(static_cast<uint8_t>(bits_));
        // The descriptor's low bits give the alpha depth: 8 for a 32-bit picture, 0 otherwise.
        out.U8(static_cast<uint8_t>((bits_ >= 24 ? bits_ - 24 : 0) + bits_ % 8));
        const size_t rowBytes = static_cast<size_t>(width_) * static_cast<size_t>(bits_) / 8;
        for (int r = 0; r < height_; ++r)
            out.Raw({reinterpret_cast<const char*>(Row(r)), rowBytes});
        return out.Bytes();
    }
    // Pixels start after the headers and the palette: byte 1078 for 8 bits (14 + 40 + 1024), byte
    // 54 for 24 bits.
    const uint32_t offset =
        kFileHeaderBytes + kHeaderBytes + static_cast<uint32_t>(palette_.size());
    const uint32_t pixelBytes = static_cast<uint32_t>(stride_) * static_cast<uint32_t>(height_);
    out.Raw("BM");
    out.U32(offset + pixelBytes);
    out.U16(Reserved1);
    out.U16(Reserved2);
    out.U32(offset);
    out.U32(kHeaderBytes);
    out.I32(width_);
    // The height is written positive, so readers take the rows bottom up, as they are stored.
    out.I32(height_);
    out.U16(1);
    out.U16(static_cast<uint16_t>(bits_));
    out.U32(0);    // uncompressed
    out.U32(0);    // image size
    out.I32(1600); // pixels per metre
    out.I32(1600);
    out.U32(0);
    out.U32(0);
    out.Raw({reinterpret_cast<const char*>(palette_.data()), palette_.size()});
    out.Raw({reinterpret_cast<const char*>(pixels_.data()), pixelBytes});
    return out.Bytes();
}

bool CPicture::Save(const std::string& path, Format format, Prompter& prompter) const {
    // Only all-lower or all-upper extensions match, anywhere in the path. A Targa name overrides
    // the format argument, while PNG and JPEG ignore it.
    if (path.find(".tga") != std::string::npos || path.find(".TGA") != std::string::npos)
        format = Targa;
    // The PNG and JPEG writers take rows prepared top row first, RGBA and RGB.
    if (path.find(".png") != std::string::npos || path.find(".PNG") != std::string::npos) {
        const auto png =
            bits_ == 32 ? EncodePngRgba(pixels_.data(), width_, height_) : std::nullopt;
        return png && WriteFileAtomically(path, *png);
    }
    if (path.find(".jpg") != std::string::npos || path.find(".JPG") != std::string::npos) {
        if (bits_ != 24)
            return false;
        std::vector<uint8_t> packed;
        // Each row is packed to width_ * 3 bytes, dropping the stride's padding.
        for (int r = 0; r < height_; ++r)
            packed.insert(packed.end(), Row(r), Row(r) + static_cast<size_t>(width_) * 3);
        const auto jpeg = EncodeJpegRgb(packed.data(), width_, height_);
        return jpeg && WriteFileAtomically(path, *jpeg);
    }
    // Only this path tells the user about a failed write.
    if (!WriteFileAtomically(path, Write(format))) {
        prompter.ShowMessage("Error opening graphics file");
        return false;
    }
    return true;
}

// ---- drawing

namespace {

// The QImage first borrows the picture's bytes. mirrored then returns a copy that owns its pixels,
// so the result does not depend on the picture staying unchanged. Depths 2 and 4 give an empty
// image.
QImage ImageOf(const CPicture& picture) {
    QImage::Format format = QImage::Format_Invalid;
    switch (picture.BitCount()) {
    case 8:
        format = QImage::Format_Indexed8;
        break;
    case 16:
        format = QImage::Format_RGB555;
        break;
    case 24:
        format = QImage::Format_BGR888;
        break;
    case 32:
        // On a little-endian host, ARGB32 bytes run blue, green, red, alpha, like the picture's.
        format = QImage::Format_ARGB32;
        break;
    default:
        return {};
    }
    QImage image(picture.Pixels(), picture.Width(), picture.Height(), picture.Stride(), format);
    if (picture.BitCount() == 8) {
        QList<QRgb> colours;
        const auto& palette = picture.Palette();
        // Palette entries are stored blue first, so bytes 2, 1 and 0 become red, green and blue.
        for (size_t i = 0; i + 3 < palette.size(); i += 4)
            colours.push_back(qRgb(palette[i + 2], palette[i + 1], palette[i]));
        image.setColorTable(colours);
    }
    // Rows are stored bottom up.
    return image.mirrored(false, true);
}

} // namespace

void CPicture::Draw(QPainter& painter, const QRect& target) const {
    // The source covers the whole stored picture, padding from rounding included.
    Draw(painter, target, QRect(0, 0, width_, height_));
}

void CPicture::Draw(QPainter& painter, const QRect& target, const QRect& source) const {
    painter.save();
    // Smooth scaling is off so enlarged pixels stay sharp; save and restore give the caller back
    // its hint.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, ImageOf(*this), source);
    painter.restore();
}

// ---- rows and conversions

bool CPicture::GetRow(int row, uint8_t* destination, size_t limit) const {
    if (row < 0 || row >= height_)
        return false;
    // At most one stride is copied, fewer when the caller's limit is smaller; row numbers are in
    // stored, bottom-up order.
    std::memcpy(destination, Row(row), std::min(static_cast<size_t>(stride_), limit));
    return true;
}

bool CPicture::SetRow(int row, const uint8_t* source) {
    if (row < 0 || row >= height_)
        return false;
    // The source must hold a full stride of bytes.
    std::memcpy(Row(row), source, static_cast<size_t>(stride_));
    return true;
}

// The coordinates are top-down and the right and bottom edges are exclusive: (2, 1, 6, 3) makes a
// 4 by 2 picture from rows 1 and 2, columns 2 to 5. Parts outside this picture stay zero in the
// target.
bool CPicture::CopyRect(CPicture& target, int left, int top, int right, int bottom) const {
    if (!target.Create(right - left, bottom - top, bits_))
        return false;
    if (bits_ == 8)
        target.palette_ = palette_;
    const int bytes = bits_ / 8;
    for (int ty = 0; ty < target.height_; ++ty) {
        const int y = top + ty; // top-down row of this picture
        if (y < 0 || y >= height_)
            continue;
        const uint8_t* in = Row(height_ - 1 - y);
        uint8_t* out = target.Row(target.height_ - 1 - ty);
        for (int tx = 0; tx < target.width_; ++tx) {
            const int x = left + tx;
            if (x >= 0 && x < width_)
                std::memcpy(out + tx * bytes, in + x * bytes, static_cast<size_t>(bytes));
        }
    }
    return true;
}

bool CPicture::ResampleInto(CPicture& target) const {
    // Nearest neighbour, truncating: shrinking 4 columns to 2 reads source columns 0 and 2.
    // Palette pictures are refused as source or target.
    if (bits_ < 16 || target.bits_ < 16)
        return false;
    const double fy = static_cast<double>(height_) / target.height_;
    const double fx = static_cast<double>(width_) / target.width_;
    for (int y = 0; y < target.height_; ++y) {
        const uint8_t* in = Row(std::min(height_ - 1, static_cast<int>(y * fy)));
        uint8_t* out = target.Row(y);
        for (int x = 0; x < target.width_; ++x)
            PutPixel(out, x, target.bits_,
                     PixelAt(*this, in, std::min(width_ - 1, static_cast<int>(x * fx))));
    }
    return true;
}

bool CPicture::FlipVertical() {
    std::vector<uint8_t> swap(static_cast<size_t>(stride_));
    // With an odd height, the middle row stays where it is.
    for (int i = 0; i < height_ / 2; ++i) {
        uint8_t* a = Row(i);
        uint8_t* b = Row(height_ - 1 - i);
        std::memcpy(swap.data(), a, swap.size());
        std::memcpy(a, b, swap.size());
        std::memcpy(b, swap.data(), swap.size());
    }
    return true;
}

// The picture is copied first because Create clears the pixels; PixelAt then reads colour from the
// copy. Alpha is the first byte of each matte pixel: blue at 24 or 32 bits, the index itself at 8.
// The matte must have the same stored size, though its depth may differ.
bool CPicture::MergeAlpha(const CPicture& alpha) {
    if (alpha.width_ != width_ || alpha.height_ != height_)
        return false;
    const CPicture colour = *this;
    // Create resets the content size, so it is kept here and restored afterwards.
    const uint16_t imageWidth = ImageWidth, imageHeight = ImageHeight;
    if (!Create(width_, height_, 32))
        return false;
    ImageWidth = imageWidth;
    ImageHeight = imageHeight;
    const int alphaBytes = std::max(1, alpha.bits_ / 8);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* in = colour.Row(y);
        const uint8_t* matte = alpha.Row(y);
        uint8_t* out = Row(y);
        for (int x = 0; x < width_; ++x) {
            PixelBGRA p = PixelAt(colour, in, x);
            p.alpha = matte[x * alphaBytes];
            PutPixel(out, x, 32, p);
        }
    }
    return true;
}

bool CPicture::SwapRedBlue() {
    // Swaps bytes 0 and 2 of each pixel; other depths are refused.
    if (bits_ != 24 && bits_ != 32)
        return false;
    const int bytes = bits_ / 8;
    for (int y = 0; y < height_; ++y) {
        uint8_t* row = Row(y);
        for (int x = 0; x < width_; ++x)
            std::swap(row[x * bytes], row[x * bytes + 2]);
    }
    return true;
}

bool CPicture::ConvertTo8Bit(CPicture& target, bool grey) const {
    if (!target.Create(width_, height_, 8))
        return false;
    // An 8-bit source is copied as it is, palette and all.
    if (bits_ == 8) {
        target.palette_ = palette_;
        target.pixels_ = pixels_;
        return true;
    }
    for (int i = 0; i < 256; ++i) {
        uint8_t* entry = &target.palette_[static_cast<size_t>(i) * 4];
        if (grey) {
            entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
        } else {
            entry[2] = static_cast<uint8_t>(i & 0xE0);
            entry[1] = static_cast<uint8_t>(((i >> 2) & 7) * 32);
            entry[0] = static_cast<uint8_t>((i & 3) * 32);
        }
    }
    for (int y = 0; y < height_; ++y) {
        const uint8_t* in = Row(y);
        uint8_t* out = target.Row(y);
        for (int x = 0; x < width_; ++x) {
            const PixelBGRA p = PixelAt(*this, in, x);
            // Grey uses weights that add up to 1. The colour index is 3-3-2: red 0xFF, green 0x80,
            // blue 0xC0 gives 0xE0 | 0x10 | 3 = 0xF3.
            out[x] = grey ? static_cast<uint8_t>(0.3 * p.red + 0.59 * p.green + 0.11 * p.blue)
                          : static_cast<uint8_t>((p.red & 0xE0) | ((p.green >> 3) & 0x1C) |
                                                 (p.blue >> 6));
        }
    }
    return true;
}
