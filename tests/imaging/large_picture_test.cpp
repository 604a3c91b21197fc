// The three ways a picture becomes an actor (with its show, Add Actor, a file dropped on the
// window) agree on large pictures: scaled down to the largest texture up to 16384 pixels a
// side, refused alike beyond that.

#include "imaging/picture_loader.h"
#include "recording_uploader.h"
#include "striped_png.h"

#include "support/doc_fixture.h"

namespace {

enum class Route { OpenedWithItsShow, AddActor, Dropped };

const char* RouteName(Route route) {
    switch (route) {
    case Route::OpenedWithItsShow:
        return "opened with its show";
    case Route::AddActor:
        return "Add Actor";
    case Route::Dropped:
        return "dropped";
    }
    return "";
}

class LargePictureTest : public DocFixture {
protected:
    RecordingUploader uploader;
    PictureLoader loader{doc, uploader};

    void SetUp() override {
        uploader.maximum = 16384; // what the software renderer offers
        loader.AttachToDocument();
    }

    // The picture's way into a new show.
    void Bring(const std::string& picture, Route route) {
        doc.ResetShow(true);
        doc.Modified = false;
        switch (route) {
        case Route::OpenedWithItsShow: {
            const std::string show = PathIn("show.json");
            WriteText(show, R"({"scenes": [{"kind": "Scene", "end": 300, "children": [
                                  {"kind": "Actor", "label": "photo", "end": 300, "file": ")" +
                                picture + R"("}]}]})");
            ASSERT_TRUE(doc.LoadShow(show));
            break;
        }
        case Route::AddActor:
            prompter.files = {picture};
            doc.AddElement(ElementKind::Actor, 0, 300);
            break;
        case Route::Dropped:
            doc.OpenDocumentFile(picture);
            break;
        }
    }

    std::vector<const Element*> Actors() {
        std::vector<const Element*> actors;
        for (int i = 0; i < doc.Scene(0)->ChildCount(); ++i)
            if (doc.Scene(0)->GetChild(i)->Kind() == ElementKind::Actor)
                actors.push_back(doc.Scene(0)->GetChild(i));
        return actors;
    }
};

} // namespace

TEST_F(LargePictureTest, EveryWayInScalesDownOrRefusesAlike) {
    const std::vector<std::string> tooBig = {
        "Image is bigger than the maximum size allowed of:  [ 16384 ]"};
    const struct {
        int width, height; // of the file
        int texture;       // the side of the actor's texture; 0 when the picture is refused
    } sizes[] = {{4096, 4096, 4096}, {6000, 6000, 4096}, {16384, 16384, 4096}, {16385, 64, 0}};
    for (const auto& size : sizes) {
        const std::string name = "photo-" + std::to_string(size.width);
        const std::string picture = PathIn(name + ".png");
        ASSERT_TRUE(WriteStripedPng(picture, size.width, size.height));
        for (const Route route : {Route::OpenedWithItsShow, Route::AddActor, Route::Dropped}) {
            SCOPED_TRACE(name + " " + RouteName(route));
            prompter.messages.clear();
            uploader.textures.clear();
            Bring(picture, route);
            const std::vector<const Element*> actors = Actors();
            if (size.texture == 0) {
                EXPECT_EQ(prompter.messages, tooBig);
                EXPECT_TRUE(uploader.textures.empty());
                // A show keeps the actor it holds; a new actor is not made at all.
                EXPECT_EQ(actors.size(), route == Route::OpenedWithItsShow ? 1u : 0u);
                EXPECT_FALSE(route != Route::OpenedWithItsShow && doc.Modified);
                continue;
            }
            EXPECT_EQ(prompter.messages, std::vector<std::string>{});
            ASSERT_EQ(actors.size(), 1u);
            EXPECT_EQ(actors[0]->Label(), route == Route::OpenedWithItsShow ? "photo" : name);
            ASSERT_EQ(uploader.textures.count(actors[0]->TextureRef), 1u);
            const RecordingUploader::Texture& texture = uploader.textures[actors[0]->TextureRef];
            ASSERT_EQ(texture.width, size.texture);
            ASSERT_EQ(texture.height, size.texture);
            // The whole picture, scaled: red on the left, green on the right, top and bottom.
            for (const int y : {1, size.texture - 2}) {
                EXPECT_EQ(texture.At(1, y)[0], 255);
                EXPECT_EQ(texture.At(size.texture - 2, y)[1], 255);
                EXPECT_EQ(texture.At(size.texture - 2, y)[0], 0);
            }
        }
    }
}
