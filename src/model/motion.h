#pragma once

#include "model/keyframe.h"

#include <cstdint>

class Element;

// Motion is a cubic Hermite curve through each channel's key values, eased by the element's
// SpeedUp mode, held where keys say so, or straight when StraightPath is set. Values are
// computed in double precision and stored as float32.

struct SegmentCoefficients {
    double a0 = 0, a1 = 0, a2 = 0, a3 = 0;
};

// Position of a segment along the path.
enum SegmentPosition : int { FirstSegment = -1, MiddleSegment = 0, LastSegment = 1 };

// Hermite coefficients of one segment from P0 to P1 (P2 is the key after P1); carry is the
// tangent handed on from the segment before and leaves as the one for the segment after.
SegmentCoefficients ComputeSegment(int position, double p0, double p1, double p2, double t0,
                                   double t1, double& carry);

// The value of one channel at a frame relative to the element's start.
double EvaluateChannel(int keyCount, const KeyFrame* keys, int channel, int32_t frame,
                       uint8_t speed);

// The element's pose at an absolute frame, by its keys; an element without keys keeps its
// present State.
KeyFrame EvaluatedState(const Element& element, int32_t frame);
// Fills the element's State at an absolute frame.
void EvaluateElement(Element& element, int32_t frame);

// Whether a hand-set pose differs from the evaluated one: channels compare to hundredths, by
// magnitude.
bool StatesEqual(const KeyFrame& a, const KeyFrame& b);

// Retimes keys so that the camera moves across the floor plan at an even speed.
void ConstantMotion(Element& element, int32_t from, int32_t to);

// Rescales a camera's moves after a rostrum picture was replaced by one of another size.
bool MatchMovesToPicture(Element& actor, int oldWidth, int oldHeight, Element& camera, int tile);

struct IntPoint {
    int x = 0;
    int y = 0;
    bool operator==(const IntPoint&) const = default;
};

void RotatePoint(IntPoint& point, double angle, IntPoint centre);
void RotateRect(IntPoint& p1, IntPoint& p2, double angle, IntPoint centre);

// The program's truncated constants, kept so that motion matches shows made before.
inline constexpr double kDegreesToRadians = 0.0174532;
inline constexpr double kHalfPi = 1.5707;
inline constexpr double kPi = 3.1414;
