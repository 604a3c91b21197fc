#pragma once

#include "imaging/image_library.h"

#include <optional>
#include <string>

// Whether a format's decoder can produce a picture smaller than the file without holding the
// file's whole picture: PNG is read row by row into the smaller picture, JPEG scaled inside
// its own decoding.
bool DecodesAtReducedSize(const char* format);

// The picture of a PNG or JPEG file decoded straight to `size`.
std::optional<DecodedImage> DecodeAtReducedSize(const std::string& path, const char* format,
                                                ImageSize size);
