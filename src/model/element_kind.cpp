/*
 * Translates element kinds to and from display names and file numbers through one six-entry table.
 * An unknown kind gives "Unknown"; an unknown name or number gives no value.
 */
#include "model/element_kind.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<ElementKind, std::string_view>, 6> kNames{{
    {ElementKind::Movie, "Movie"},
    {ElementKind::Sound, "Sound"},
    {ElementKind::Actor, "Actor"},
    {ElementKind::Scene, "Scene"},
    {ElementKind::Script, "Script"},
    {ElementKind::Camera, "Camera"},
}};

} // namespace

std::string_view KindName(ElementKind kind) {
    for (const auto& [k, name] : kNames)
        if (k == kind)
            return name;
    return "Unknown";
}

std::optional<ElementKind> KindFromName(std::string_view name) {
    for (const auto& [k, n] : kNames)
        if (n == name)
            return k;
    return std::nullopt;
}

std::optional<ElementKind> KindFromNumber(long long number) {
    for (const auto& [k, n] : kNames)
        if (static_cast<long long>(k) == number)
            return k;
    return std::nullopt;
}
