#!/usr/bin/env python3
"""Draws the stage's and the timeline's cursors as 32 x 32 two-colour XPM pictures.

Each cursor is white shapes with a black rim (and a few black strokes inside); the rest is
clear. The hot spot is written in the XPM values line, after the colour count, where the
program reads it. Run from the repository: scripts/draw_cursors.py writes assets/cursors/.
"""
import math
import os

SIZE = 32


class Canvas:
    def __init__(self):
        self.fill = [[False] * SIZE for _ in range(SIZE)]
        self.ink = [[False] * SIZE for _ in range(SIZE)]

    def polygon(self, points):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(points, x + 0.5, y + 0.5):
                    self.fill[y][x] = True

    def rect(self, x0, y0, x1, y1):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])

    def stroke(self, x0, y0, x1, y1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            if 0 <= x < SIZE and 0 <= y < SIZE:
                self.ink[y][x] = True

    def thick(self, x0, y0, x1, y1, width=3):
        """A white bar along a line (it gets a rim like every shape)."""
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny),
                      (x0 - nx, y0 - ny)])

    def head(self, x, y, angle, size=4):
        """A filled arrowhead whose tip is at (x, y), pointing at an angle (degrees, 0 right)."""
        a = math.radians(angle)
        back = (x - size * math.cos(a), y - size * math.sin(a))
        side = (-math.sin(a) * size, math.cos(a) * size)
        self.polygon([(x + math.cos(a), y + math.sin(a)), (back[0] + side[0], back[1] + side[1]),
                      (back[0] - side[0], back[1] - side[1])])

    def xpm(self, name, hot):
        rows = []
        for y in range(SIZE):
            row = ''
            for x in range(SIZE):
                if self.ink[y][x] or (self.fill[y][x] and edge(self.fill, x, y)):
                    row += '#'
                elif self.fill[y][x]:
                    row += '.'
                else:
                    row += ' '
            rows.append(row)
        body = ',\n'.join('"%s"' % r for r in rows)
        return ('/* XPM */\nstatic const char* %s[] = {\n"%d %d 3 1 %d %d",\n'
                '"  c None",\n". c #FFFFFF",\n"# c #000000",\n%s};\n'
                % (name, SIZE, SIZE, hot[0], hot[1], body))


def inside(points, x, y):
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def edge(fill, x, y):
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        nx, ny = x + dx, y + dy
        if not (0 <= nx < SIZE and 0 <= ny < SIZE) or not fill[ny][nx]:
            return True
    return False


def arrow(c):
    """The pointer in the top left corner, its tip the hot spot."""
    c.polygon([(0, 0), (0, 16), (4, 12), (7, 19), (10, 18), (7, 11), (12, 11)])


def camera(c, x, y):
    """A small camera seen from the side: a body and a lens."""
    c.rect(x, y, x + 10, y + 7)
    c.polygon([(x + 10, y + 3.5), (x + 14, y), (x + 14, y + 7)])
    c.rect(x + 1, y - 3, x + 5, y)


def open_hand(c):
    c.rect(8, 14, 24, 27)
    for i, top in enumerate((6, 4, 5, 8)):
        c.rect(9 + i * 4, top, 12 + i * 4, 15)
    c.polygon([(8, 20), (3, 14), (5, 12), (9, 16)])
    for i in range(1, 4):
        c.stroke(8 + i * 4, 9, 8 + i * 4, 15)


def pointing_hand(c, left):
    c.rect(12, 12, 26, 24)
    c.rect(2, 12, 13, 16)  # the pointing finger
    c.rect(14, 9, 20, 13)  # the thumb
    for y in (18, 21):
        c.stroke(13, y, 20, y)
    if not left:
        mirror(c)


def mirror(c):
    c.fill = [row[::-1] for row in c.fill]
    c.ink = [row[::-1] for row in c.ink]


def circular_arrow(c):
    cx, cy, r = 21, 21, 7
    points = []
    for i in range(0, 281, 10):
        a = math.radians(i)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        c.thick(x0, y0, x1, y1, 3)
    c.head(cx + r + 2, cy - 5, -60, 5)


def curved_arrow(c):
    points = [(16 + i, 29 - 0.12 * (i - 6) ** 2) for i in range(0, 14)]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        c.thick(x0, y0, x1, y1, 2)
    c.head(30, 22, 60, 4)


def lens_lines(c):
    c.thick(24, 24, 31, 19, 2)
    c.thick(24, 24, 31, 29, 2)


def up_down(c):
    c.thick(27, 17, 27, 29, 2)
    c.head(27, 14, -90, 4)
    c.head(27, 31, 90, 4)


def four_heads(c):
    c.thick(15, 22, 29, 22, 2)
    c.thick(22, 15, 22, 29, 2)
    c.head(31, 22, 0, 3)
    c.head(13, 22, 180, 3)
    c.head(22, 13, -90, 3)
    c.head(22, 31, 90, 3)


def small_camera(c):
    camera(c, 8, 12)


CURSORS = {
    'open_hand': (open_hand, (16, 16)),
    'hand_left': (lambda c: pointing_hand(c, True), (2, 14)),
    'hand_right': (lambda c: pointing_hand(c, False), (29, 14)),
    'turn': (lambda c: (arrow(c), circular_arrow(c)), (0, 0)),
    'camera_tilt': (lambda c: (arrow(c), camera(c, 12, 19), curved_arrow(c)), (0, 0)),
    'camera_zoom': (lambda c: (arrow(c), camera(c, 10, 20), lens_lines(c)), (0, 0)),
    'camera_height': (lambda c: (arrow(c), camera(c, 9, 21), up_down(c)), (0, 0)),
    'size': (lambda c: (arrow(c), four_heads(c)), (0, 0)),
    'small_camera': (small_camera, (15, 15)),
}

if __name__ == '__main__':
    folder = os.path.join(os.path.dirname(__file__), '..', 'assets', 'cursors')
    for name, (draw, hot) in CURSORS.items():
        canvas = Canvas()
        draw(canvas)
        with open(os.path.join(folder, name + '.xpm'), 'w') as out:
            out.write(canvas.xpm(name, hot))
