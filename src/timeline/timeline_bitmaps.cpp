#include "timeline/timeline_bitmaps.h"

#include <QColor>

#include <initializer_list>
#include <map>
#include <string_view>

namespace {

// One row of text per pixel row: '#' black, 'g' green, 'r' red, anything else white.
QImage FromRows(std::initializer_list<std::string_view> rows) {
    const int width = static_cast<int>(rows.begin()->size());
    QImage image(width, static_cast<int>(rows.size()), QImage::Format_RGB32);
    int y = 0;
    for (std::string_view row : rows) {
        for (int x = 0; x < width; ++x) {
            const char c = x < static_cast<int>(row.size()) ? row[x] : '.';
            const QRgb colour = c == '#'   ? qRgb(0, 0, 0)
                                : c == 'g' ? qRgb(0, 160, 0)
                                : c == 'r' ? qRgb(255, 0, 0)
                                           : qRgb(255, 255, 255);
            image.setPixel(x, y, colour);
        }
        ++y;
    }
    return image;
}

std::map<TimelineBitmap, QImage> DrawAll() {
    std::map<TimelineBitmap, QImage> images;
    images[TimelineBitmap::FilmStrip] = FromRows({
        "########",
        "#.#..#.#",
        "########",
        "#......#",
        "########",
        "#.#..#.#",
        "########",
    });
    images[TimelineBitmap::Speaker] = FromRows({
        "....#...",
        "...##.#.",
        "####..#.",
        "####.#.#",
        "####..#.",
        "...##.#.",
        "....#...",
    });
    images[TimelineBitmap::PictureFrame] = FromRows({
        "#######.",
        "#.....#.",
        "#.#...#.",
        "#.##..#.",
        "#.###.#.",
        "#.....#.",
        "#######.",
    });
    images[TimelineBitmap::TwoFrames] = FromRows({
        "#####...",
        "#...#...",
        "#..#####",
        "#..#...#",
        "####...#",
        "...#...#",
        "...#####",
    });
    images[TimelineBitmap::Page] = FromRows({
        "#####...",
        "#...##..",
        "#.#..##.",
        "#......#",
        "#.####.#",
        "#......#",
        "########",
    });
    images[TimelineBitmap::FilmCamera] = FromRows({
        ".##.##..",
        "#..#..#.",
        ".##.##..",
        "#####.##",
        "######.#",
        "#####.##",
        "#####...",
    });
    images[TimelineBitmap::LoopStart] = FromRows({
        "ggggg",
        "gg...",
        "g....",
    });
    images[TimelineBitmap::LoopEnd] = FromRows({
        "rrrrr",
        "...rr",
        "....r",
    });
    images[TimelineBitmap::RoundDot] = FromRows({
        "...###...",
        ".#######.",
        "#########",
        "#########",
        "#########",
        ".#######.",
        "...###...",
    });
    images[TimelineBitmap::Pin] = FromRows({
        "...#####...",
        "..#######..",
        ".####.####.",
        ".###...###.",
        ".####.####.",
        "..#######..",
        "...#####...",
        "....###....",
        ".....#.....",
        ".....#.....",
        ".....#.....",
        ".....#.....",
        ".....#.....",
        ".....#.....",
    });
    return images;
}

} // namespace

const QImage& TimelineBitmapImage(TimelineBitmap which) {
    static const std::map<TimelineBitmap, QImage> images = DrawAll();
    return images.at(which);
}

const QImage* BarIcon(int kind) {
    switch (200 + kind) {
    case 200:
    case 201:
    case 202:
    case 204:
    case 205:
    case 206:
        return &TimelineBitmapImage(static_cast<TimelineBitmap>(200 + kind));
    default:
        return nullptr;
    }
}
