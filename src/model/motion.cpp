/*
 * Turns an element's keys into its pose at a frame and edits key sets in place. EvaluateChannel
 * walks one channel's segments in order, handing each segment's end tangent to the next through
 * ComputeSegment's carry, so a value at a frame depends on every key before it and each call
 * rebuilds all segments up to that frame. EvaluatedState runs it for every channel, then sets the
 * action frame and Hidden itself. ConstantMotion and MatchMovesToPicture rewrite keys and write
 * them back; the rotation helpers work on integer points.
 */
#include "model/motion.h"

#include "model/element.h"
#include "model/element_kind.h"
#include "model/numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Integer magnitude of the step between two values, as the tangent weights use it.
double StepSize(double from, double to) {
    // Example: steps of 2.7 and -2.7 both give 2, and a step of 0.9 gives 0.
    return std::fabs(std::trunc(to - from));
}

// With exactly two keys SlowInOut is a half-cosine S curve; otherwise SlowIn bends only the
// segment eased as first (easing 0) into a quarter-cosine start, SlowOut only the one eased as
// last (keyCount - 2) into a quarter-sine finish, and everything else stays linear.
double Ease(double u, int mode, int keyCount, int easing) {
    const int last = keyCount - 2;
    if (mode == SlowInOut && keyCount == 2)
        return 1.0 - (std::cos(kPi * u) + 1.0) / 2.0;
    if ((mode == SlowInOut || mode == SlowIn) && easing == 0)
        return 1.0 - std::cos(kHalfPi * u);
    if ((mode == SlowInOut || mode == SlowOut) && easing == last)
        return 1.0 - (std::cos(kHalfPi * u + kHalfPi) + 1.0);
    return u;
}

} // namespace

// The first segment mirrors P1 about P0, giving the tangent (P1 - P0) * t0 in place of carry; the
// last mirrors P0 about P1 to get its P2. Example: P0 0, P1 10, P2 20 with weights 1 give tangents
// 10 and 10, a2 = a3 = 0, so the value is 10u.
SegmentCoefficients ComputeSegment(int position, double p0, double p1, double p2, double t0,
                                   double t1, double& carry) {
    double m0 = carry;
    if (position == FirstSegment) {
        const double reflected = static_cast<float>(2.0 * p0 - p1);
        m0 = (p1 - reflected) / 2.0 * t0;
    } else if (position == LastSegment) {
        p2 = static_cast<float>((p1 - p0) + p1);
    }
    const double m1 = (p2 - p0) / 2.0 * t1;
    carry = m1;
    return {p0, m0, 3.0 * (p1 - p0) - 2.0 * m0 - m1, 2.0 * (p0 - p1) + m0 + m1};
}

double EvaluateChannel(int n, const KeyFrame* keys, int ch, int32_t t, uint8_t speed) {
    auto P = [&](int k) -> double { return keys[k].Channels[ch]; };
    if (n <= 0)
        return 0.0;
    if (n == 1)
        return P(0);
    const int mode = speed & 15;
    const bool straight = (speed & kStraightPathBit) != 0;

    double p0 = P(0), p1 = P(1), p2 = P(1);
    double dPrev = StepSize(p0, p1);
    double dNext = 1.0;
    double t0 = 1.0, t1 = 1.0, carry = 0.0;
    int position = FirstSegment;
    for (int i = 0; i <= n - 2; ++i) {
        if (i == n - 2) {
            t1 = 1.0;
            position = LastSegment;
        } else {
            p2 = P(i + 2);
            dNext = std::max(StepSize(p1, p2), 1.0);
            // Steps of very different size on either side of a key shrink its tangent: steps 10
            // and 40 give r = 0.25 and t1 = 0.75. dNext is at least 1, so the ratio never divides
            // by zero.
            const double r = std::min(dNext, dPrev) / std::max(dNext, dPrev);
            t1 = 3.0 * r <= 1.0 ? 3.0 * r : 1.0;
        }
        // A segment leaving a held key starts from rest.
        if (i > 0 && keys[i - 1].Hold != 0)
            carry = 0.0;
        const SegmentCoefficients a = ComputeSegment(position, p0, p1, p2, t0, t1, carry);

        const int64_t start = keys[i].Frame;
        // Taken in 64 bits so far-apart frames cannot overflow; a length of 0 or less leaves the
        // range empty and the segment is passed over.
        const int64_t length = int64_t{keys[i + 1].Frame} - start;
        if (start <= t && t < start + length) {
            // A hold at least as long as the segment returns P(i) throughout, so u below is only
            // computed with length - hold > 0.
            const int64_t hold = keys[i].Hold < 0 ? length : keys[i].Hold;
            if (t < start + hold)
                return P(i);
            double u = static_cast<double>(t - start - hold) / static_cast<double>(length - hold);
            // Segments running into or out of a held key ease as the last or first one: with four
            // keys and key 2 held, segment 1 eases as segment 2, so SlowOut applies to it.
            int easing = i;
            if (keys[i + 1].Hold != 0)
                easing = n - 2;
            else if (keys[i].Hold != 0)
                easing = 0;
            u = Ease(u, mode, n, easing);
            if (straight)
                return P(i) + (P(i + 1) - P(i)) * u;
            return ((a.a3 * u + a.a2) * u + a.a1) * u + a.a0;
        }
        dPrev = dNext;
        t0 = t1;
        p0 = p1;
        p1 = p2;
        position = MiddleSegment;
    }
    // Before the first key or at and after the last one.
    return P(n - 1);
}

KeyFrame EvaluatedState(const Element& element, int32_t frame) {
    // An element without keys keeps the pose it has.
    KeyFrame state = element.State;
    const int n = element.KeyCount();
    if (n > 0) {
        const KeyFrame* keys = element.Keys().data();
        const int32_t relative = ClampToInt32(int64_t{frame} - element.StartFrame);
        const uint8_t speed = element.SpeedUp();
        for (int c = 0; c < kChannelCount; ++c)
            state.Channels[c] = static_cast<float>(EvaluateChannel(n, keys, c, relative, speed));
        // The action frame picks a movie frame: it steps from key to key, never in between.
        int segment = n - 1;
        for (int i = 0; i < n - 1; ++i) {
            const int64_t from = int64_t{keys[i].Frame} + element.StartFrame;
            const int64_t to = int64_t{keys[i + 1].Frame} + element.StartFrame;
            if (from <= frame && frame < to) {
                segment = i;
                break;
            }
        }
        state.Channels[ActionFrame] = keys[segment].Channels[ActionFrame];
    }
    state.Hidden =
        (element.StartFrame <= frame && frame <= element.EndFrame) ? int16_t{0} : int16_t{-1};
    return state;
}

void EvaluateElement(Element& element, int32_t frame) {
    element.State = EvaluatedState(element, frame);
}

namespace {

// A channel in whole hundredths, by magnitude; a NaN from a damaged file counts as zero.
double Hundredths(float value) {
    // Example: 1.234 and -1.239 both give 123, so they compare equal.
    return std::isnan(value) ? 0.0 : std::fabs(std::trunc(double{value} * 100.0));
}

} // namespace

bool StatesEqual(const KeyFrame& a, const KeyFrame& b) {
    if (a.Hold != b.Hold || a.Hidden != b.Hidden)
        return false;
    for (int c = 0; c < kChannelCount; ++c)
        if (Hundredths(a.Channels[c]) != Hundredths(b.Channels[c]))
            return false;
    return true;
}

namespace {

// Length of the floor-plan path (channels EastWest and NorthSouth) walked frame by frame from
// `from` to the frame before `to`.
double PathLength(const Element& element, int32_t from, int32_t to) {
    const int n = element.KeyCount();
    const KeyFrame* keys = element.Keys().data();
    const uint8_t speed = element.SpeedUp();
    double x = EvaluateChannel(n, keys, EastWest, from, speed);
    double y = EvaluateChannel(n, keys, NorthSouth, from, speed);
    double total = 0.0;
    // A 64-bit counter so extreme frames cannot overflow; when to - 1 <= from the length is 0.
    for (int64_t f = int64_t{from} + 1; f <= int64_t{to} - 1; ++f) {
        const auto frame = static_cast<int32_t>(f);
        const double nx = EvaluateChannel(n, keys, EastWest, frame, speed);
        const double ny = EvaluateChannel(n, keys, NorthSouth, frame, speed);
        total += std::sqrt((nx - x) * (nx - x) + (ny - y) * (ny - y));
        x = nx;
        y = ny;
    }
    return total;
}

} // namespace

void ConstantMotion(Element& element, int32_t from, int32_t to) {
    const int n = element.KeyCount();
    if (n < 2 || element.Keys()[static_cast<size_t>(n - 1)].Frame <= 0)
        return;
    const int32_t last = std::min(element.Keys()[static_cast<size_t>(n - 1)].Frame, to);
    const double total = PathLength(element, from, last);
    // Average path units per frame, e.g. 100 units over 50 frames gives 2. An empty range
    // (infinite or NaN) or a path without length (0) retimes nothing.
    const double rate = total / (static_cast<double>(last) - from);
    if (rate == 0.0 || !std::isfinite(rate))
        return;
    for (int k = 1; k < n; ++k) {
        KeyFrame key;
        KeyFrame previous;
        element.GetKey(k, key);
        element.GetKey(k - 1, previous);
        // Key 0, and any key at or after last, keep their frames.
        if (key.Frame < from || key.Frame >= last)
            continue;
        const double distance = PathLength(element, previous.Frame, key.Frame);
        // Example: at 2 units a frame, a key 30 units of path past its predecessor lands 15 frames
        // after it.
        key.Frame = ClampToInt32(int64_t{previous.Frame} + TruncTo<int32_t>(distance / rate));
        element.SetKey(k, key);
    }
}

// Gives false and changes nothing for a zero old size, a tile below 1 or a new width of 0. The
// shift is found from the actor's keys before either element is rewritten, so the camera and the
// actor move alike.
bool MatchMovesToPicture(Element& actor, int oldWidth, int oldHeight, Element& camera, int tile) {
    if (oldWidth == 0 || oldHeight == 0 || tile <= 0)
        return false;
    const int newWidth = actor.Picture ? actor.Picture->Width() : actor.ImageWidth;
    const int newHeight = actor.Picture ? actor.Picture->Height()
                                        : TruncTo<int>(actor.ImageWidth * double{actor.Aspect});
    const double s = static_cast<float>(static_cast<double>(newWidth) / oldWidth);
    if (s == 0.0)
        return false;
    // Starting at 0, only key edges that lie below 0 shift the elements, by as much as the lowest
    // one lies below it.
    double minX = 0.0, minY = 0.0;
    for (const KeyFrame& key : actor.Keys()) {
        minX = std::min(minX, double{key[EastWest]} - double{key[Width]} / 2.0);
        minY = std::min(minY, double{key[NorthSouth]} - double{key[Height]} / 2.0);
    }
    const double x0 = actor.KeyCount() ? actor.Keys()[0][EastWest] : 0.0f;
    const double y0 = actor.KeyCount() ? actor.Keys()[0][NorthSouth] : 0.0f;
    int dx = 0, dy = 0;
    // The change in centring padding, half of what rounds a side up to a tile multiple, old
    // padding scaled by s minus new: tile 256, width 300 to 600 (s = 2) gives 212 - 84 = 128.
    if (oldWidth % tile != 0)
        dx = TruncTo<int>((tile - oldWidth % tile) / 2.0 * s);
    if (oldHeight % tile != 0)
        dy = TruncTo<int>((tile - oldHeight % tile) / 2.0 * s);
    if (newWidth % tile != 0)
        dx -= TruncTo<int>((tile - newWidth % tile) / 2.0);
    if (newHeight % tile != 0)
        dy -= TruncTo<int>((tile - newHeight % tile) / 2.0);

    std::vector<KeyFrame> cameraKeys = camera.Keys();
    for (KeyFrame& key : cameraKeys) {
        key[EastWest] = static_cast<float>((key[EastWest] - x0) * s + x0 - minX + dx);
        key[NorthSouth] = static_cast<float>((key[NorthSouth] - y0) * s + y0 - minY + dy);
        const double z = key[Width] / 2.0 * kDegreesToRadians;
        // At zoom 0 the ratio tan(z) / sin(z) is 1 in the limit, not 0 / 0.
        const double sine = std::sin(z);
        // tan over sin is 1 / cos of half the zoom angle, so the height grows as the zoom widens.
        const double height = sine == 0.0 ? key[UpDown] * s : std::tan(z) * key[UpDown] * s / sine;
        key[UpDown] = static_cast<float>(height);
    }
    camera.ReplaceKeys(std::move(cameraKeys));

    std::vector<KeyFrame> actorKeys = actor.Keys();
    for (KeyFrame& key : actorKeys) {
        key[EastWest] = static_cast<float>(key[EastWest] - minX);
        key[NorthSouth] = static_cast<float>(key[NorthSouth] - minY);
    }
    actor.ReplaceKeys(std::move(actorKeys));
    return true;
}

// Degrees, counterclockwise with y up: (10, 0) about (0, 0) by 90 gives (0, 10). Adding 0.5 and
// then truncating toward zero rounds 2.6 to 3 but -1.7 to -1.
void RotatePoint(IntPoint& point, double angle, IntPoint centre) {
    const double a = angle * kDegreesToRadians;
    const double dx = point.x - centre.x;
    const double dy = point.y - centre.y;
    point.x = TruncTo<int>(dx * std::cos(a) - dy * std::sin(a) + 0.5) + centre.x;
    point.y = TruncTo<int>(dx * std::sin(a) + dy * std::cos(a) + 0.5) + centre.y;
}

// Each corner turns on its own; the result is not a box around the turned rectangle.
void RotateRect(IntPoint& p1, IntPoint& p2, double angle, IntPoint centre) {
    RotatePoint(p1, angle, centre);
    RotatePoint(p2, angle, centre);
}
