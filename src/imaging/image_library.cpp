#include "imaging/image_library.h"

#include <Magick++.h>

#include <mutex>

namespace {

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
        MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, kImageLibraryMaxSide * 2);
        MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, kImageLibraryMaxSide * 2);
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource,
                                          int64_t{kImageLibraryMaxSide} * kImageLibraryMaxSide * 4);
        MagickLib::SetMagickResourceLimit(MagickLib::MemoryResource, int64_t{1} << 30);
        MagickLib::SetMagickResourceLimit(MagickLib::MapResource, int64_t{1} << 30);
        MagickLib::SetMagickResourceLimit(MagickLib::DiskResource, 0);
    });
}

} // namespace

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

bool WriteImage(const std::string& path, const char* map, const char* format, const uint8_t* data,
                int width, int height, int quality) {
    StartImageLibrary();
    try {
        Magick::Image image(static_cast<unsigned>(width), static_cast<unsigned>(height), map,
                            Magick::CharPixel, data);
        image.magick(format);
        if (quality > 0)
            image.quality(static_cast<unsigned>(quality));
        image.write(std::string(format) + ":" + path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool WritePngRgba(const std::string& path, const uint8_t* rgba, int width, int height) {
    return WriteImage(path, "RGBA", "PNG", rgba, width, height, 0);
}

bool WriteJpegRgb(const std::string& path, const uint8_t* rgb, int width, int height) {
    return WriteImage(path, "RGB", "JPEG", rgb, width, height, 80);
}
