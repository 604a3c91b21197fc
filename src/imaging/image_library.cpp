#include "imaging/image_library.h"

#include <Magick++.h>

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

// Reading a header needs no pixels, but the library's readers refuse a header over the size
// limits without telling the size: the limits are lifted for as long as the header is read.
// Pictures are read on one thread only.
class HeaderReading {
public:
    HeaderReading() { SetSizeLimits(int64_t{1} << 20); }
    ~HeaderReading() { SetSizeLimits(kImageLibraryMaxSide); }
    HeaderReading(const HeaderReading&) = delete;
    HeaderReading& operator=(const HeaderReading&) = delete;
};

} // namespace

std::optional<ImageSize> PingImage(const std::string& path, const char* format) {
    StartImageLibrary();
    try {
        const HeaderReading reading;
        Magick::Image image;
        image.ping(std::string(format) + ":" + path);
        return ImageSize{static_cast<int>(image.columns()), static_cast<int>(image.rows())};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<DecodedImage> DecodeImage(const std::string& path, const char* format) {
    StartImageLibrary();
    try {
        Magick::Image image;
        // Metafiles draw on a blue canvas, the colour that keys out by default.
        if (std::string(format) == "WMF")
            image.backgroundColor(Magick::Color("#0000FF"));
        // The decoder is named, so the file's contents cannot choose another one.
        image.read(std::string(format) + ":" + path);
        DecodedImage decoded;
        decoded.width = static_cast<int>(image.columns());
        decoded.height = static_cast<int>(image.rows());
        if (decoded.width < 1 || decoded.height < 1)
            return std::nullopt;
        decoded.rgb.resize(static_cast<size_t>(decoded.width) * decoded.height * 3);
        image.write(0, 0, image.columns(), image.rows(), "RGB", Magick::CharPixel,
                    decoded.rgb.data());
        return decoded;
    } catch (const Magick::Warning&) {
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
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
