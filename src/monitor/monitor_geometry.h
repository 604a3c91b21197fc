#pragma once

#include "model/keyframe.h"

// Where the monitor puts an actor's card and its camera, in scene units (model/world_units.h).
// The renderer draws with these, and exporters that must place things exactly as the monitor
// does take them from here.

// The camera's near and far planes.
inline constexpr double kNearPlane = 0.1;
inline constexpr double kFarPlane = 20.0;

// An upright card: its lower edge centred on (x, y, z), its width running along
// (cos angle, 0, sin angle).
struct CardPlacement {
    double x = 0, y = 0, z = 0;
    double angle = 0; // radians
    double width = 0, height = 0;
};
CardPlacement ActorCard(const KeyFrame& state);

// The camera at (x, y, z): turned by `pan` degrees about the vertical, then tilted by `tilt`
// degrees; at pan and tilt 0 it looks towards -z. `fieldOfView` is vertical, in degrees.
struct CameraPlacement {
    double x = 0, y = 0, z = 0;
    double pan = 0, tilt = 0;
    double fieldOfView = 0;
};
CameraPlacement MonitorCamera(const KeyFrame& camera);
