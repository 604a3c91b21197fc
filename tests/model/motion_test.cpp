/*
 * Checks interpolation of channels between key frames, evaluation of an element's state, state
 * comparison, point rotation, and two helpers that rewrite keys. Key fills every channel of a key
 * with one value, and At evaluates one channel (EastWest unless given) through EvaluateChannel
 * with a chosen speed-up. A speed-up combines an easing mode with kStraightPathBit. Without that
 * bit even a Linear two-key move follows a curve; with it the value runs straight between keys.
 * EvaluateElement writes channel values and the Hidden flag into State, and ConstantMotion and
 * MatchMovesToPicture change the keys themselves.
 */
#include "model/element.h"
#include "model/motion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every channel, ActionFrame included, gets the same value, so a test can read back whichever
// channel it evaluates.
KeyFrame Key(int32_t frame, float value, int16_t hold = 0) {
    KeyFrame key;
    key.Frame = frame;
    key.Hold = hold;
    for (float& channel : key.Channels)
        channel = value;
    return key;
}

// Passes the key count and the raw array, so the vector must outlive the call; t is the frame to
// evaluate.
double At(const std::vector<KeyFrame>& keys, int32_t t, uint8_t speed, int channel = EastWest) {
    return EvaluateChannel(static_cast<int>(keys.size()), keys.data(), channel, t, speed);
}

} // namespace

TEST(Motion, WorkedExamples) {
    const std::vector<KeyFrame> two = {Key(0, 0), Key(100, 100)};
    // Halfway through, Linear without the straight bit gives 37.5 rather than 50.
    EXPECT_DOUBLE_EQ(At(two, 50, Linear), 37.5) << "the only segment eases like the last";
    EXPECT_DOUBLE_EQ(At(two, 50, Linear | kStraightPathBit), 50.0);
    EXPECT_NEAR(At(two, 50, SlowInOut), 37.494, 0.0005);
    const double u = 1 - (std::cos(3.1414 * 0.5) + 1) / 2; // the truncated pi
    // With u just under 0.5 this is 50 − 12.5 = 37.5 to within the tolerance used above.
    EXPECT_DOUBLE_EQ(At(two, 50, SlowInOut), 200 * u * u - 100 * u * u * u);
    EXPECT_DOUBLE_EQ(At({Key(0, 42)}, 999, SlowInOut), 42.0) << "one key";
}

TEST(Motion, OutsideTheKeysGivesTheLastKey) {
    // At or after the last key, and also before the first, the value is the last key's 3; exactly
    // at the first key it is that key's 1.
    const std::vector<KeyFrame> keys = {Key(10, 1), Key(20, 2), Key(30, 3)};
    EXPECT_EQ(At(keys, 30, Linear), 3.0);
    EXPECT_EQ(At(keys, 500, Linear), 3.0);
    EXPECT_EQ(At(keys, 5, Linear), 3.0) << "before the first key too";
    EXPECT_EQ(At(keys, 10, Linear), 1.0);
}

TEST(Motion, Holds) {
    // Hold 10 on the first key keeps the value at 0 through frame 10, and the motion starts after
    // that.
    const std::vector<KeyFrame> held = {Key(0, 0, 10), Key(100, 100)};
    for (int t = 0; t < 10; ++t)
        EXPECT_EQ(At(held, t, Linear), 0.0) << t;
    EXPECT_EQ(At(held, 10, Linear), 0.0) << "the move starts at u = 0";
    EXPECT_GT(At(held, 11, Linear), 0.0);

    // A hold of -1, All, keeps the first key's value until frame 100 itself.
    const std::vector<KeyFrame> all = {Key(0, 0, -1), Key(100, 100)};
    EXPECT_EQ(At(all, 99, SlowInOut), 0.0) << "All holds up to the next key";
    EXPECT_EQ(At(all, 100, SlowInOut), 100.0);

    // Slow In eases only a first segment; a segment that starts from a hold counts as one.
    const std::vector<KeyFrame> three = {Key(0, 0), Key(50, 50, 10), Key(100, 100)};
    const std::vector<KeyFrame> plain = {Key(0, 0), Key(50, 50), Key(100, 100)};
    // The hold moves the second segment's start to 60, so frame 80 is u = 20/40 = 0.5. SlowIn then
    // eases that segment, while without the hold the same frame is plain straight-line motion, 75.
    const double eased = At(three, 80, SlowIn | kStraightPathBit);
    EXPECT_DOUBLE_EQ(eased, 50 + 50 * (1 - std::cos(1.5707 * 0.5)));
    EXPECT_DOUBLE_EQ(At(plain, 75, SlowIn | kStraightPathBit), 75.0);
}

TEST(Motion, MiddleSegmentsJoinSmoothly) {
    // Keys 0 -> 100 -> 100 -> 0: the curve passes through every key and is continuous.
    const std::vector<KeyFrame> keys = {Key(0, 0), Key(30, 100), Key(60, 100), Key(90, 0)};
    // Each key's own frame returns its value to within 1e-9, and each one-frame step changes the
    // value by less than 10, so no segment jumps where it meets the next.
    for (const KeyFrame& key : keys)
        EXPECT_NEAR(At(keys, key.Frame, Linear), key[0], 1e-9);
    for (int t = 1; t < 90; ++t)
        EXPECT_LT(std::fabs(At(keys, t, Linear) - At(keys, t - 1, Linear)), 10.0) << t;
}

TEST(Motion, EvaluateElementFillsTheState) {
    auto actor = MakeElement(ElementKind::Actor, 100, 200);
    // Key frames count from the element's start: frame 125 is time 25, halfway between keys at 0
    // and 50, so EastWest is 5, while ActionFrame takes the earlier key's 3.
    KeyFrame a = Key(0, 0), b = Key(50, 10);
    a[ActionFrame] = 3;
    b[ActionFrame] = 7;
    actor->ReplaceKeys({a, b});
    actor->SetSpeedUp(Linear | kStraightPathBit);

    EvaluateElement(*actor, 125);
    EXPECT_EQ(actor->State[EastWest], 5.0f);
    EXPECT_EQ(actor->State[ActionFrame], 3.0f) << "the action frame never interpolates";
    EXPECT_EQ(actor->State.Hidden, 0);
    EvaluateElement(*actor, 150);
    EXPECT_EQ(actor->State[ActionFrame], 7.0f);
    // Frames 100 through 200 are visible; from 201 Hidden is -1.
    EvaluateElement(*actor, 200);
    EXPECT_EQ(actor->State.Hidden, 0) << "the end frame is inside";
    EvaluateElement(*actor, 201);
    EXPECT_EQ(actor->State.Hidden, -1);

    // With no keys the channels keep whatever they held and only Hidden is updated.
    auto empty = MakeElement(ElementKind::Actor, 0, 10);
    empty->State[Pan] = 12;
    EvaluateElement(*empty, 20);
    EXPECT_EQ(empty->State[Pan], 12.0f) << "without keys only Hidden changes";
    EXPECT_EQ(empty->State.Hidden, -1);
}

TEST(Motion, StatesEqualComparesHundredthsByMagnitude) {
    KeyFrame a, b;
    // Channels are compared as truncated hundredths of their magnitude: 1.004 and 1.001 both give
    // 100, and -5 equals 5.
    a[EastWest] = 1.004f;
    b[EastWest] = 1.001f;
    a[Pan] = -5;
    b[Pan] = 5;
    EXPECT_TRUE(StatesEqual(a, b));
    b[Tilt] = 0.01f; // 0.01f x 100 truncates to 0
    EXPECT_TRUE(StatesEqual(a, b));
    // 0.02 gives 2 hundredths against 0, so the states differ.
    b[Tilt] = 0.02f;
    EXPECT_FALSE(StatesEqual(a, b));
    b[Tilt] = 0;
    // Hold and Hidden are compared too, so a difference in either makes the states unequal.
    b.Hold = 1;
    EXPECT_FALSE(StatesEqual(a, b));
    b.Hold = 0;
    b.Hidden = -1;
    EXPECT_FALSE(StatesEqual(a, b));
    a[Width] = std::nanf("");
    b.Hidden = 0;
    EXPECT_TRUE(StatesEqual(a, b)) << "a NaN from a damaged file compares as zero, no crash";
}

TEST(Motion, Rotation) {
    IntPoint p{10, 0};
    // A quarter turn about the origin takes (10, 0) to (0, 10).
    RotatePoint(p, 90, {0, 0});
    EXPECT_EQ(p, (IntPoint{0, 10}));
    // Rounding adds 0.5 and truncates toward zero, so -9.99 comes out as -9.
    IntPoint a{110, 100}, b{100, 90};
    // Half a turn about (100, 100): a's offset of +10 becomes about -9.99, which rounds to -9,
    // giving x = 91; b's offset (0, -10) becomes (0, 10).
    RotateRect(a, b, 180, {100, 100});
    EXPECT_EQ(a, (IntPoint{91, 100}));
    EXPECT_EQ(b, (IntPoint{100, 110}));
}

TEST(Motion, ConstantMotionEvensTheSpeed) {
    auto camera = MakeElement(ElementKind::Camera, 0, 400);
    camera->SetSpeedUp(Linear | kStraightPathBit);
    // 100 units in the first 20 frames, then 100 units in the next 180: uneven.
    KeyFrame a = Key(0, 0), b = Key(20, 0), c = Key(200, 0);
    b[EastWest] = 100;
    c[EastWest] = 200;
    camera->ReplaceKeys({a, b, c});
    // The middle key, 100 of the 200 units along the path, is moved to near frame 100 of 200, so
    // distance per frame evens out.
    ConstantMotion(*camera, 0, 2592000);
    const int middle = camera->Keys()[1].Frame;
    EXPECT_GT(middle, 90);
    EXPECT_LT(middle, 110);
    EXPECT_EQ(camera->Keys()[2].Frame, 200) << "the last key stays";

    auto still = MakeElement(ElementKind::Camera, 0, 400);
    // Keys with equal values cover no distance, so their frames stay as they were.
    still->ReplaceKeys({Key(0, 5), Key(100, 5)});
    ConstantMotion(*still, 0, 2592000);
    EXPECT_EQ(still->Keys()[1].Frame, 100) << "no motion, no change";
}

TEST(Motion, MatchMovesToPicture) {
    auto actor = MakeElement(ElementKind::Actor, 0, 100);
    actor->ImageWidth = 1024;
    actor->Aspect = 0.5f; // new picture 1024 x 512
    KeyFrame pose;
    pose[EastWest] = 600;
    pose[NorthSouth] = 300;
    pose[Width] = 1024;
    pose[Height] = 512;
    actor->ReplaceKeys({pose});
    auto camera = MakeElement(ElementKind::Camera, 0, 100);
    KeyFrame view;
    view[EastWest] = 700;
    view[NorthSouth] = 300;
    view[UpDown] = 200;
    view[Width] = 0; // zoom 0 must not turn the height into NaN
    camera->ReplaceKeys({view});

    // A second argument of 0 makes the call return false; 512 with 256 makes it return true and
    // rewrite the camera's key.
    EXPECT_FALSE(MatchMovesToPicture(*actor, 0, 256, *camera, 512));
    EXPECT_TRUE(MatchMovesToPicture(*actor, 512, 256, *camera, 512));
    // s = 2; minX = min(0, 600 - 512) = 0, minY = min(0, 300 - 256) = 0; dy = (512-256)/2*2.
    EXPECT_EQ(camera->Keys()[0][EastWest], 800.0f);
    EXPECT_EQ(camera->Keys()[0][NorthSouth], 300.0f + 256.0f);
    // UpDown doubles from 200 with s = 2, while the actor's own key is left at 600.
    EXPECT_EQ(camera->Keys()[0][UpDown], 400.0f);
    EXPECT_EQ(actor->Keys()[0][EastWest], 600.0f);
}
