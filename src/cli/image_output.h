#pragma once

#include <QImage>

#include <string>

// "WxH" with both sides from 1 to 8192.
bool ParseSize(const std::string& text, int& width, int& height);

// Writes the image as PNG, replacing `path` only once the whole file is written.
bool WritePngFile(const std::string& path, const QImage& image);
