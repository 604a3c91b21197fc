/*
 * Checks the conversion between model objects and the text fields of their info dialogs. Each
 * ...InfoFrom call turns a panel, element or key frame into display strings. The matching Apply...
 * call parses edited strings back, stores them, and reports in InfoChanges whether the key colour
 * or picture must be refreshed. Timecodes read hours:minutes:seconds:frames at 30 frames a second,
 * and a value written with a leading plus counts from a start frame. KeyListing is checked on its
 * own as a fixed text dump of one key.
 */
#include "model/info_dialogs.h"
#include "support/doc_fixture.h"

TEST(PanelInfo, HeightsImageAndKeyColour) {
    Panel wall;
    // Heights of 0.48 show as 96 in Top, so one field unit is 0.005 of a Y unit: 200 then stores
    // 1.0 and 20 stores 0.1.
    const float ys[4] = {0.48f, 0.48f, 0, 0};
    std::copy(ys, ys + 4, wall.Y);
    PanelInfoFields fields = PanelInfoFrom(wall);
    // With no picture path, both the image field and the key-colour field show the Use Alpha text.
    EXPECT_EQ(fields.image, " Use Alpha");
    EXPECT_EQ(fields.top, "96");
    EXPECT_EQ(fields.bottom, "0");
    EXPECT_EQ(fields.keyColor, "Use Alpha");

    fields.top = "200";
    fields.bottom = "20";
    fields.keyColor = "Black";
    // On this wall Top sets the upper corners Y[0] and Y[1], and Bottom sets the lower corners
    // Y[2] and Y[3]; only the key colour is reported as changed.
    InfoChanges changes = ApplyPanelInfo(wall, fields);
    EXPECT_EQ(wall.Y[0], 1.0f);
    EXPECT_EQ(wall.Y[1], 1.0f);
    EXPECT_EQ(wall.Y[2], 0.1f);
    EXPECT_EQ(wall.Y[3], 0.1f);
    EXPECT_EQ(wall.KeyColor, 0) << "Black stores 0";
    EXPECT_TRUE(changes.keyColor);
    EXPECT_FALSE(changes.picture);

    // A flat panel whose top did not change keeps its corners level; Bottom is not used.
    Panel floor;
    // All four corners at 0 make a flat panel. The Bottom value of 50 given below is ignored, and
    // the image text given empties the stored path.
    std::fill(floor.Y, floor.Y + 4, 0.0f);
    floor.PicturePath = "/p/grass.png";
    fields = PanelInfoFrom(floor);
    fields.bottom = "50";
    fields.image = "x Use Alpha";
    changes = ApplyPanelInfo(floor, fields);
    EXPECT_EQ(floor.Y[3], 0.0f);
    EXPECT_EQ(floor.Y[2], 0.0f);
    EXPECT_EQ(floor.PicturePath, "");
    EXPECT_TRUE(changes.picture) << "an emptied path reloads the texture";
}

class ElementInfoTest : public DocFixture {};

TEST_F(ElementInfoTest, FieldsAndWhatOkStores) {
    doc.ResetShow(true);
    Element& scene = *doc.Scene(0);
    // The start frame of 30 shows as 00:00:01:00, which is one second at 30 frames.
    auto owned = MakeElement(ElementKind::Actor, 30, 300, "dog");
    Element& actor = *owned;
    // 300 × 0.6667 is 200.01, which shows as a height of 200.
    actor.ImageWidth = 300;
    actor.Aspect = 0.6667f;
    // The dialog names this stored value Blue.
    actor.KeyColor = 0xFF0000;
    scene.AddChild(std::move(owned), false);

    ElementInfoFields fields = ElementInfoFrom(doc, actor);
    EXPECT_EQ(fields.fileLabel, "Actor Image:");
    EXPECT_EQ(fields.start, "00:00:01:00");
    EXPECT_EQ(fields.imageSize, "300 by 200");
    EXPECT_EQ(fields.keyColor, "Blue");
    // Curved is shown for this speed-up; clearing it adds kStraightPathBit to the stored speed-up,
    // as checked below.
    EXPECT_TRUE(fields.curved);

    fields.start = "00:00:02:00";
    fields.end = "+10";
    fields.keyColor = "Green";
    fields.curved = false;
    fields.speedUp = Linear;
    fields.label = "cat";
    // The new start is 60, so "+10" gives an end of 70. Choosing Green also makes it the
    // document's default key colour and writes it to the profile.
    const InfoChanges changes = ApplyElementInfo(doc, actor, fields);
    EXPECT_EQ(actor.StartFrame, 60);
    EXPECT_EQ(actor.EndFrame, 70) << "+ counts from the new start";
    EXPECT_EQ(actor.Label(), "cat");
    EXPECT_EQ(actor.KeyColor, 0x00FF00);
    EXPECT_EQ(doc.DefaultKeyColor, 0x00FF00);
    EXPECT_EQ(profile.Get(Settings::DefaultKeyColor), 0x00FF00);
    EXPECT_EQ(actor.SpeedUp(), Linear | kStraightPathBit);
    EXPECT_TRUE(changes.keyColor);
    EXPECT_FALSE(changes.picture);

    // A scene's speed-ups are those of its current camera.
    fields = ElementInfoFrom(doc, scene);
    EXPECT_EQ(fields.fileLabel, "Set File:");
    fields.speedUp = SlowIn;
    ApplyElementInfo(doc, scene, fields);
    EXPECT_EQ(scene.GetChild(0)->SpeedUp(), SlowIn);
    EXPECT_EQ(scene.SpeedUp(), 0);
}

TEST(KeyInfo, FieldsAndWhatOkStores) {
    KeyFrame key;
    key.Frame = 45;
    key.Hold = -1;
    key[EastWest] = 1234.6f;
    key[Width] = 40;
    key[Height] = 20;
    key[Tilt] = -12.34f;
    key[Transparency] = 0.25f;
    key[ActionFrame] = 7;
    // The second argument picks the camera form, which shows tilt to one decimal and labels width
    // Zoom; 3000 is passed in every call here.
    KeyInfoFields fields = KeyInfoFrom(key, false, 3000);
    // Frame 45 is 1 second and 15 frames; a hold of -1 shows as All; 1234.6 rounds to 1235;
    // opacity is 100 minus the transparency percentage, 100 − 25 = 75.
    EXPECT_EQ(fields.start, "00:00:01:15");
    EXPECT_EQ(fields.hold, "All");
    EXPECT_EQ(fields.eastWest, "1235");
    EXPECT_EQ(fields.width, "40.0");
    EXPECT_EQ(fields.widthLabel, "Width:");
    EXPECT_EQ(fields.tilt, "-12");
    EXPECT_EQ(KeyInfoFrom(key, true, 3000).tilt, "-12.3");
    EXPECT_EQ(KeyInfoFrom(key, true, 3000).widthLabel, "Zoom:");
    EXPECT_EQ(fields.opacity, "75");
    EXPECT_EQ(fields.action, "7");

    fields.start = "+10";
    // ToggleHoldAll turns All into 0, and "+10" moves the frame from 45 to 55.
    fields.hold = ToggleHoldAll(fields.hold);
    EXPECT_EQ(fields.hold, "0");
    fields.width = "80";
    fields.opacity = "50";
    ApplyKeyInfo(key, fields, 3000);
    EXPECT_EQ(key.Frame, 55);
    EXPECT_EQ(key.Hold, 0);
    EXPECT_EQ(key[Width], 80.0f);
    // Width goes from 40 to 80, so height goes from 20 to 40.
    EXPECT_EQ(key[Height], 40.0f) << "height keeps its ratio to width";
    EXPECT_EQ(key[Transparency], 0.5f);
    fields.hold = "All";
    // Width text that is not a number stores 0 rather than keeping the old value.
    fields.width = "abc";
    ApplyKeyInfo(key, fields, 3000);
    EXPECT_EQ(key.Hold, -1);
    EXPECT_EQ(key[Width], 0.0f);
}

TEST(KeyInfo, ShiftListing) {
    Element actor;
    actor.SetLabel("dog");
    KeyFrame key;
    key.Frame = 12;
    key.Hold = 3;
    key[Pan] = 1.5f;
    // Lines end in CRLF, and the header is 20 + 26 = 46 characters; channels follow as MatN lines
    // with six decimals, Pan being Mat7, up to Mat11.
    const std::string text = KeyListing(2, actor, key);
    EXPECT_EQ(text.substr(0, 46), "Num: 2, Actor: dog\r\nFrm: 12, Hold: 3, Act: 0\r\n");
    EXPECT_NE(text.find("Mat7: 1.500000\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 17), "Mat11: 0.000000\r\n");
}
