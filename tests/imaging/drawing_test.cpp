/*
 * Tests the drawing helpers through a Surface that wraps a QPainter on a QImage. XOR rubber bands
 * leave the picture as it was once drawn twice. FitText shortens text to a width and ends it with
 * a suffix. A font selected on one surface does not change text widths measured on another.
 */
#include "imaging/drawing.h"
#include "imaging/fonts.h"

#include <QPainter>

#include <gtest/gtest.h>

TEST(Drawing, RubberBandsInvertAndRestore) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    const QImage before = image;
    QPainter painter(&image);
    const Surface surface(painter);
    for (int pass = 0; pass < 2; ++pass) {
        XorRect(surface, QRect(5, 5, 20, 10), 1);
        XorLine(surface, {0, 30}, {59, 30}, 2);
        XorEllipse(surface, QRect(30, 5, 20, 20), 1);
        XorPolyline(surface, {{2, 38}, {20, 20}, {40, 38}}, 1);
        if (pass == 0) {
            // Inverting each channel gives 255 minus its value, so (10, 200, 30) becomes (245, 55,
            // 225), and pixel (5, 5) is a corner of the rectangle.
            EXPECT_EQ(image.pixelColor(5, 5), QColor(245, 55, 225)) << "inverted once";
        }
    }
    // Ending the painter makes sure all drawing has reached the image before the whole image is
    // compared.
    painter.end();
    EXPECT_EQ(image, before) << "drawn twice, the picture is back";
}

TEST(Drawing, TextFitsWithASuffix) {
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    const Surface surface(painter);
    SelectFont(surface, ProgramFont(ProgramFace::MsSansSerif, 8));
    const QString text = "A rather long label";
    EXPECT_EQ(FitText(surface, text, 10000, "..."), text);
    const QString fitted =
        FitText(surface, text, TextWidth(surface, "A rather") + TextWidth(surface, "..."), "...");
    EXPECT_TRUE(fitted.endsWith("...")) << fitted.toStdString();
    EXPECT_LE(TextWidth(surface, fitted),
              TextWidth(surface, "A rather") + TextWidth(surface, "..."));
    EXPECT_EQ(FitText(surface, text, 1, "..."), "...") << "the suffix alone when nothing fits";
}

TEST(Drawing, EachSurfaceKeepsItsOwnFont) {
    QImage small(10, 10, QImage::Format_RGB32), large(10, 10, QImage::Format_RGB32);
    QPainter smallPainter(&small), largePainter(&large);
    const Surface a(smallPainter), b(largePainter);
    QFont font("DejaVu Sans");
    font.setPixelSize(8);
    SelectFont(a, font);
    const int width = TextWidth(a, "Camera 1");
    // The same QFont object is changed after it was selected on a, so a's later width shows
    // whether a kept its own copy.
    font.setPixelSize(20);
    SelectFont(b, font);
    EXPECT_EQ(TextWidth(a, "Camera 1"), width) << "a font chosen for another surface";
    EXPECT_GT(TextWidth(b, "Camera 1"), width);
}
