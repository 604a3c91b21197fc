#pragma once

// Stage units (positions and sizes on the stage, in the show's inches or centimetres) and the
// 3-D scene's units: one scene unit is 200 stage units, and the stage point (2000, 0, 2000) is
// the scene's origin. Set panels keep scene units; keys keep stage units.
namespace WorldUnits {

inline constexpr double kStagePerScene = 200.0;
inline constexpr double kStageOrigin = 2000.0;

// A stage length in scene units, and back.
constexpr double SceneLength(double stage) {
    return stage / kStagePerScene;
}
constexpr double StageLength(double scene) {
    return scene * kStagePerScene;
}
// x from EastWest, z from NorthSouth; y is UpDown as a length (the floor is at 0 in both).
constexpr double SceneX(double eastWest) {
    return (eastWest - kStageOrigin) / kStagePerScene;
}
constexpr double SceneY(double upDown) {
    return SceneLength(upDown);
}
constexpr double SceneZ(double northSouth) {
    return (northSouth - kStageOrigin) / kStagePerScene;
}
constexpr double StageUpDown(double y) {
    return StageLength(y);
}

} // namespace WorldUnits
