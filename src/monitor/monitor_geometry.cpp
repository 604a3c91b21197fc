#include "monitor/monitor_geometry.h"

#include "model/motion.h"
#include "model/world_units.h"

using namespace WorldUnits;

CardPlacement ActorCard(const KeyFrame& s) {
    return {SceneX(s[EastWest]),        SceneY(s[UpDown]),     SceneZ(s[NorthSouth]),
            s[Pan] * kDegreesToRadians, SceneLength(s[Width]), SceneLength(s[Height])};
}

CameraPlacement MonitorCamera(const KeyFrame& c) {
    // The camera's Zoom value is its field of view, used directly as the angle.
    return {
        SceneX(c[EastWest]), SceneY(c[UpDown]), SceneZ(c[NorthSouth]), c[Pan], c[Tilt], c[Width]};
}
