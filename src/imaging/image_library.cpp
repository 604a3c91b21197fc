#include "imaging/image_library.h"

#include "imaging/reduced_decoding.h"

#include <Magick++.h>

#include <algorithm>
#include <cmath>

#include <mutex>

namespace {

// Pictures up to the program's largest on a side; the pixel limit is that square, so that no
// picture needs more than its pixels at that size.
void SetSizeLimits(int64_t side) {
    MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, side);
    MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, side);
    MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, side * side);
}

// The library starts once, with limits: no picture larger than the program can use, and a
// bounded amount of memory, so that a decompression bomb fails cleanly.
void StartImageLibrary() {
    static std::once_flag started;
    std::call_once(started, [] {
        // The program keeps its own signal handling.
        MagickLib::ExceptionInfo exception;
        MagickLib::GetExceptionInfo(&exception);
        MagickLib::InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        MagickLib::DestroyExceptionInfo(&exception);
        SetSizeLimits(kImageLibraryMaxSide);
        MagickLib::SetMagickResourceLimit(MagickLib::MemoryResource, int64_t{1} << 30);
        MagickLib::SetMagickResourceLimit(MagickLib::MapResource, int64_t{1} << 30);
        MagickLib::SetMagickResourceLimit(MagickLib::DiskResource, 0);
    });
}

// The size limits lifted for as long as this lives: reading a header needs no pixels, but the
// library's readers refuse a header over the limits without telling the size; and a picture
// larger than the program shows is read whole before it is scaled down. The memory limits
// stay. Pictures are read on one thread only.
class LiftedSizeLimits {
public:
    explicit LiftedSizeLimits(int64_t side) { SetSizeLimits(side); }
    ~LiftedSizeLimits() { SetSizeLimits(kImageLibraryMaxSide); }
    LiftedSizeLimits(const LiftedSizeLimits&) = delete;
    LiftedSizeLimits& operator=(const LiftedSizeLimits&) = delete;
};

bool Fits(ImageSize size, int side) {
    return size.width <= side && size.height <= side;
}

// The library's whole picture, scaled to `size` when one is given.
std::optional<DecodedImage> DecodeWithLibrary(const std::string& path, const char* format,
                                              std::optional<ImageSize> size) {
    try {
        Magick::Image image;
        // Metafiles draw on a blue canvas, the colour that keys out by default.
        if (std::string(format) == "WMF")
            image.backgroundColor(Magick::Color("#0000FF"));
        // The decoder is named, so the file's contents cannot choose another one.
        image.read(std::string(format) + ":" + path);
        if (size) {
            Magick::Geometry exact(static_cast<unsigned>(size->width),
                                   static_cast<unsigned>(size->height));
            exact.aspect(true);
            image.scale(exact);
        }
        DecodedImage decoded;
        decoded.width = static_cast<int>(image.columns());
        decoded.height = static_cast<int>(image.rows());
        if (decoded.width < 1 || decoded.height < 1)
            return std::nullopt;
        decoded.channels = image.matte() ? 4 : 3;
        decoded.pixels.resize(static_cast<size_t>(decoded.width) * decoded.height *
                              static_cast<size_t>(decoded.channels));
        image.write(0, 0, image.columns(), image.rows(), decoded.channels == 4 ? "RGBA" : "RGB",
                    Magick::CharPixel, decoded.pixels.data());
        return decoded;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<ImageSize> PingImage(const std::string& path, const char* format) {
    StartImageLibrary();
    try {
        const LiftedSizeLimits reading(int64_t{1} << 20);
        Magick::Image image;
        image.ping(std::string(format) + ":" + path);
        return ImageSize{static_cast<int>(image.columns()), static_cast<int>(image.rows())};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

ImageSize FitWithin(ImageSize size, int side) {
    if (Fits(size, side))
        return size;
    const double scale = static_cast<double>(side) / std::max(size.width, size.height);
    auto scaled = [scale](int length) {
        return std::max(1, static_cast<int>(std::lround(length * scale)));
    };
    return {scaled(size.width), scaled(size.height)};
}

std::optional<DecodedImage> DecodeImage(const std::string& path, const char* format) {
    StartImageLibrary();
    const auto size = PingImage(path, format);
    // A header that cannot be read, or a picture that fits, goes to the library whole: its own
    // limits, which match ours, stop a header that lies.
    if (!size || Fits(*size, kImageLibraryMaxSide))
        return DecodeWithLibrary(path, format, std::nullopt);
    if (!Fits(*size, kLargestPictureFileSide))
        return std::nullopt;
    const ImageSize fitted = FitWithin(*size, kImageLibraryMaxSide);
    if (DecodesAtReducedSize(format))
        return DecodeAtReducedSize(path, format, fitted);
    const LiftedSizeLimits reading(kLargestPictureFileSide);
    return DecodeWithLibrary(path, format, fitted);
}

namespace {

std::optional<std::string> EncodeImage(const char* map, const char* format, const uint8_t* data,
                                       int width, int height, int quality) {
    StartImageLibrary();
    try {
        Magick::Image image(static_cast<unsigned>(width), static_cast<unsigned>(height), map,
                            Magick::CharPixel, data);
        image.magick(format);
        if (quality > 0)
            image.quality(static_cast<unsigned>(quality));
        Magick::Blob blob;
        image.write(&blob);
        return std::string(static_cast<const char*>(blob.data()), blob.length());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<std::string> EncodePngRgba(const uint8_t* rgba, int width, int height) {
    return EncodeImage("RGBA", "PNG", rgba, width, height, 0);
}

std::optional<std::string> EncodeJpegRgb(const uint8_t* rgb, int width, int height) {
    return EncodeImage("RGB", "JPEG", rgb, width, height, 80);
}
