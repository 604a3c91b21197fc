#pragma once

#include <QImage>
#include <QString>

#include <string>

// A plain card with a name across it, in black on white within a thin black border: what
// stands in for a character on the stage until the user gives them a picture. Its sides are
// powers of two, as the program's textures are, so the monitor shows the whole card.

inline constexpr int kNameCardWidth = 512;
inline constexpr int kNameCardHeight = 256;

QImage NameCard(const QString& name);
// The card as the bytes of a PNG file.
std::string NameCardPng(const QString& name);
