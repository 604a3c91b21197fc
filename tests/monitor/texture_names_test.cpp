#include "monitor/offscreen_context.h"
#include "monitor/renderer.h"

#include <GL/gl.h>

#include <vector>

#include <gtest/gtest.h>

// The monitor's context shares texture names with the toolkit, which holds textures of its own
// (the widget's framebuffer among them). The renderer's slots must not become or touch them.
TEST(MonitorTextures, SlotsGetNamesOfTheirOwnAndOthersAreLeftAlone) {
    OffscreenContext context;
    std::string error;
    ASSERT_TRUE(context.Create(16, 16, error)) << error;
    // Someone else's textures, made first: they hold the low names, 1 and up.
    GLuint foreign[4];
    glGenTextures(4, foreign);
    const uint8_t red[4] = {255, 0, 0, 255};
    for (GLuint name : foreign) {
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
    }

    MonitorRenderer renderer;
    renderer.Initialize();
    const std::vector<uint8_t> green(2 * 2 * 4, 0);
    for (int slot = 0; slot < 8; ++slot)
        renderer.Upload(slot, 2, 2, green.data(), true, false);
    renderer.Delete(3);
    renderer.Delete(3); // a slot deleted twice deletes nothing the second time

    auto stillRed = [](GLuint name) {
        uint8_t pixel[4] = {};
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return glIsTexture(name) && pixel[0] == 255 && pixel[1] == 0;
    };
    for (GLuint name : foreign)
        EXPECT_TRUE(stillRed(name)) << "texture " << name;
    renderer.ReleaseTextures();
    for (GLuint name : foreign)
        EXPECT_TRUE(stillRed(name)) << "texture " << name << " after the renderer let go";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
