#include "timeline/timeline_cursors.h"

#include <QImage>
#include <QPixmap>

#include <initializer_list>
#include <map>
#include <string_view>

namespace {

// 16 rows of 16: '#' black, '.' white, anything else clear.
QCursor FromRows(std::initializer_list<std::string_view> rows, int hotX, int hotY) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    int y = 0;
    for (std::string_view row : rows) {
        for (int x = 0; x < static_cast<int>(row.size()) && x < 16; ++x) {
            if (row[x] == '#')
                image.setPixel(x, y, qRgba(0, 0, 0, 255));
            else if (row[x] == '.')
                image.setPixel(x, y, qRgba(255, 255, 255, 255));
        }
        ++y;
    }
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

std::map<TimelineCursor, QCursor> DrawAll() {
    std::map<TimelineCursor, QCursor> cursors;
    cursors[TimelineCursor::OpenHand] = FromRows(
        {
            "      ##        ",
            "   ## #.# ##    ",
            "  #..##.##..#   ",
            "  #..##.##..# # ",
            "   #..#.#..# #.#",
            "   #..#.#..##..#",
            " ## #.......#..#",
            "#..##..........#",
            "#...#.........# ",
            " #............# ",
            "  #...........# ",
            "  #..........#  ",
            "   #.........#  ",
            "    #.......#   ",
            "     #......#   ",
            "     ########   ",
        },
        8, 8);
    cursors[TimelineCursor::PointLeft] = FromRows(
        {
            "                ",
            "                ",
            "      ####      ",
            "    ##....#     ",
            "  ##.......###  ",
            " #..............",
            "#......#########",
            " #.....#....#   ",
            "  ##.........#  ",
            "    #...#####   ",
            "     #.....#    ",
            "      #...#     ",
            "       ###      ",
            "                ",
            "                ",
            "                ",
        },
        0, 6);
    cursors[TimelineCursor::PointRight] = FromRows(
        {
            "                ",
            "                ",
            "      ####      ",
            "     #....##    ",
            "  ###.......##  ",
            "..............# ",
            "#########......#",
            "   #....#.....# ",
            "  #.........##  ",
            "   #####...#    ",
            "    #.....#     ",
            "     #...#      ",
            "      ###       ",
            "                ",
            "                ",
            "                ",
        },
        15, 6);
    cursors[TimelineCursor::Camera] = FromRows(
        {
            "  ###  ###      ",
            " #...##...#     ",
            " #...##...#     ",
            "  ###  ###      ",
            "##########  #   ",
            "#........# ##   ",
            "#........###    ",
            "#..........#    ",
            "#........###    ",
            "#........# ##   ",
            "##########  #   ",
            "                ",
            "                ",
            "                ",
            "                ",
            "                ",
        },
        5, 7);
    return cursors;
}

} // namespace

const QCursor& TimelineCursorShape(TimelineCursor which) {
    static const std::map<TimelineCursor, QCursor> cursors = DrawAll();
    return cursors.at(which);
}
