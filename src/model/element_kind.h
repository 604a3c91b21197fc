#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What an element is: the low byte of its kind word.
enum class ElementKind : uint8_t {
    Movie = 0,
    Sound = 1,
    Actor = 2,
    Scene = 4,
    Script = 5,
    Camera = 6,
};

// The kind word: bits 0-7 the kind, bits 8-11 the SpeedUp mode, bit 12 StraightPath.
namespace KindWordBits {
inline constexpr uint32_t KindMask = 0xFF;
inline constexpr int SpeedUpShift = 8;
inline constexpr uint32_t SpeedUpMask = 0xF00;
inline constexpr uint32_t StraightPath = 0x1000;
// Bits 13-31: no part of the program gives them a meaning, but files keep them as read.
inline constexpr uint32_t OtherBits = ~0x1FFFu;
} // namespace KindWordBits

// SpeedUp modes, as the "Speed Ups:" box lists them.
enum SpeedUpMode : uint8_t {
    SlowInOut = 0,
    SlowOut = 1,
    SlowIn = 2,
    Linear = 3,
};

// The speed byte handed to motion evaluation: the mode in bits 0-3, StraightPath as bit 4.
inline constexpr uint8_t kStraightPathBit = 0x10;

std::string_view KindName(ElementKind kind);
std::optional<ElementKind> KindFromName(std::string_view name);
std::optional<ElementKind> KindFromNumber(long long number);
