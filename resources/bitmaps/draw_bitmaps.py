#!/usr/bin/env python3
"""Draws the program's bitmaps and icon as 16-colour XPM files.

The XPM files beside this script are its output and are kept in the tree;
run it again (python3 draw_bitmaps.py) after changing a picture.
"""
import math
import os

# The 16-colour palette: one XPM character per colour.
PALETTE = {
    'k': (0, 0, 0), 'b': (0, 0, 255), 'r': (255, 0, 0), 'p': (255, 0, 255),
    'g': (0, 255, 0), 'c': (0, 255, 255), 'y': (255, 255, 0), 'w': (255, 255, 255),
    'D': (128, 128, 128), 'B': (0, 0, 128), 'R': (128, 0, 0), 'P': (128, 0, 128),
    'G': (0, 128, 0), 'C': (0, 128, 128), 'n': (128, 128, 0), '.': (204, 204, 204),
}


class Picture:
    def __init__(self, width, height, background='.'):
        self.w, self.h = width, height
        self.px = [[background] * width for _ in range(height)]

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def box(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        self.line(x0, y0, x1, y0, c)
        self.line(x0, y1, x1, y1, c)
        self.line(x0, y0, x0, y1, c)
        self.line(x1, y0, x1, y1, c)

    def line(self, x0, y0, x1, y1, c):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(steps + 1):
            t = i / steps
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def polygon(self, points, c):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay <= yc < by) or (by <= yc < ay):
                    xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                    self.dot(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.dot(x, y, c)

    def ring(self, cx, cy, r, c, thickness=1.0):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x - cx, y - cy)
                if r - thickness / 2 <= d <= r + thickness / 2:
                    self.dot(x, y, c)

    def xpm(self, name):
        used = sorted({c for row in self.px for c in row})
        lines = ['/* XPM */', 'static const char* const %s[] = {' % name,
                 '"%d %d %d 1",' % (self.w, self.h, len(used))]
        for c in used:
            lines.append('"%s c #%02X%02X%02X",' % ((c,) + PALETTE[c]))
        lines += ['"%s",' % ''.join(row) for row in self.px]
        lines[-1] = lines[-1][:-1]
        lines.append('};')
        return '\n'.join(lines) + '\n'


def right_triangle(p, x0, y0, x1, y1, c):
    p.polygon([(x0, y0), (x1 + 1, (y0 + y1 + 1) / 2), (x0, y1 + 1)], c)


def left_triangle(p, x0, y0, x1, y1, c):
    p.polygon([(x1 + 1, y0), (x0, (y0 + y1 + 1) / 2), (x1 + 1, y1 + 1)], c)


def transport(kind, w=40, h=32):
    p = Picture(w, h)
    s = w / 40.0
    cy0, cy1 = int(8 * s), int(23 * s)
    if kind == 'stop':
        p.box(13, 9, 26, 22, 'k')
    elif kind == 'play':
        right_triangle(p, 14, 8, 27, 23, 'G')
        right_triangle(p, 15, 10, 25, 21, 'g')
    elif kind == 'pause':
        p.box(13, 9, 17, 22, 'k')
        p.box(22, 9, 26, 22, 'k')
    elif kind == 'ring':
        p.ring(19.5, 15.5, 11, 'k', 1.6)
        right_triangle(p, 16, 10, 25, 21, 'g')
    elif kind == 'loop':
        p.ring(13.5, 15.5, 6, 'B', 2.2)
        p.ring(25.5, 15.5, 6, 'B', 2.2)
    elif kind == 'start':
        p.box(11, 9, 13, 22, 'k')
        left_triangle(p, 15, 9, 27, 22, 'k')
    elif kind == 'back':
        left_triangle(p, int(6 * s), cy0, int(19 * s), cy1, 'k')
        left_triangle(p, int(20 * s), cy0, int(33 * s), cy1, 'k')
    elif kind == 'forward':
        right_triangle(p, int(6 * s), cy0, int(19 * s), cy1, 'k')
        right_triangle(p, int(20 * s), cy0, int(33 * s), cy1, 'k')
    elif kind == 'end':
        right_triangle(p, 12, 9, 24, 22, 'k')
        p.box(26, 9, 28, 22, 'k')
    elif kind == 'record':
        p.box(11, 7, 28, 24, 'k')
        p.disc(19.5, 15.5, 6, 'r')
    return p


def magnifier(p, cx, cy, r, mark=None):
    p.ring(cx, cy, r, 'k', 1.2)
    p.disc(cx, cy, r - 1.2, 'w')
    p.line(cx + r * 0.7, cy + r * 0.7, cx + r * 0.7 + 3, cy + r * 0.7 + 3, 'k')
    p.line(cx + r * 0.7 + 1, cy + r * 0.7, cx + r * 0.7 + 4, cy + r * 0.7 + 3, 'k')
    if mark in ('+', '-'):
        p.line(cx - r + 2, cy, cx + r - 2, cy, 'k')
    if mark == '+':
        p.line(cx, cy - r + 2, cx, cy + r - 2, 'k')


def zoom(kind):
    p = Picture(16, 15)
    if kind == 'in':
        magnifier(p, 6, 6, 5, '+')
    elif kind == 'out':
        magnifier(p, 6, 6, 5, '-')
    elif kind == 'full':
        p.box(1, 0, 10, 14, 'w')
        p.frame(1, 0, 10, 14, 'k')
        for y in (3, 5, 7):
            p.line(3, y, 8, y, 'D')
        magnifier(p, 9, 8, 3.5)
    elif kind == 'selection':
        p.box(0, 2, 1, 14, 'k')
        p.box(14, 2, 15, 14, 'k')
        p.line(3, 11, 12, 11, 'k')
        p.line(3, 11, 5, 9, 'k'); p.line(3, 11, 5, 13, 'k')
        p.line(12, 11, 10, 9, 'k'); p.line(12, 11, 10, 13, 'k')
        magnifier(p, 6.5, 4, 3)
    elif kind == 'left':
        p.frame(6, 1, 15, 13, 'k')
        p.box(7, 2, 14, 12, 'w')
        magnifier(p, 4, 5, 3.5)
    elif kind == 'right':
        p.frame(0, 1, 9, 13, 'k')
        p.box(1, 2, 8, 12, 'w')
        magnifier(p, 10.5, 5, 3.5)
    return p


def page(p, x0, y0, x1, y1, fold=3):
    p.polygon([(x0, y0), (x1 + 1 - fold, y0), (x1 + 1, y0 + fold), (x1 + 1, y1 + 1), (x0, y1 + 1)], 'w')
    p.line(x0, y0, x1 - fold, y0, 'k')
    p.line(x1 - fold, y0, x1, y0 + fold, 'k')
    p.line(x1, y0 + fold, x1, y1, 'k')
    p.line(x0, y1, x1, y1, 'k')
    p.line(x0, y0, x0, y1, 'k')
    p.line(x1 - fold, y0, x1 - fold, y0 + fold, 'k')
    p.line(x1 - fold, y0 + fold, x1, y0 + fold, 'k')


def folder(p, x0, y0, x1, y1):
    p.box(x0, y0 + 2, x1, y1, 'y')
    p.box(x0, y0, x0 + (x1 - x0) // 2, y0 + 1, 'y')
    p.frame(x0, y0 + 2, x1, y1, 'n')


def arrow(p, x0, x1, y, c):
    p.line(x0, y, x1, y, c)
    d = 1 if x1 > x0 else -1
    p.line(x1, y, x1 - 2 * d, y - 2, c)
    p.line(x1, y, x1 - 2 * d, y + 2, c)


def toolbar(kind):
    if kind == 'view':
        p = Picture(20, 17, 'D')
        for base, c in ((3.5, 'c'), (8, 'r'), (12.5, 'y')):
            for x in range(1, 19):
                p.dot(x, base + 1.6 * math.sin(x * 0.9 + base), c)
        return p
    p = Picture(20, 17)
    if kind == 'new':
        page(p, 5, 1, 15, 15, 4)
    elif kind in ('open', 'close'):
        page(p, 1, 1, 8, 11, 2)
        folder(p, 10, 7, 18, 15)
        if kind == 'open':
            arrow(p, 14, 4, 14, 'r')
        else:
            arrow(p, 4, 14, 14, 'r')
    return p


def edit(kind):
    p = Picture(40, 32)
    if kind == 'cut':
        p.line(14, 3, 23, 19, 'D'); p.line(15, 3, 24, 19, 'D')
        p.line(26, 3, 17, 19, 'D'); p.line(25, 3, 16, 19, 'D')
        p.ring(14, 24, 4, 'k', 1.8)
        p.ring(26, 24, 4, 'k', 1.8)
    elif kind == 'copy':
        page(p, 8, 3, 22, 22, 4)
        page(p, 16, 9, 30, 28, 4)
        for y in (15, 18, 21, 24):
            p.line(18, y, 27, y, 'D')
    elif kind == 'paste':
        p.box(9, 5, 29, 29, 'n')
        p.frame(9, 5, 29, 29, 'k')
        p.box(15, 3, 23, 7, '.')
        p.frame(15, 3, 23, 7, 'k')
        page(p, 17, 11, 32, 30, 4)
        for y in (17, 20, 23, 26):
            p.line(19, y, 29, y, 'D')
    return p


def icon():
    p = Picture(32, 32, 'k')
    p.frame(0, 0, 31, 31, 'D')
    for y in (8, 16, 24):
        p.line(1, y, 30, y, 'R' if y == 16 else 'D')
    prev = None
    for x in range(2, 30):
        v = math.sin(x * 0.55) * math.exp(-((x - 16) / 9.0) ** 2) * 12
        pt = (x, 16 - v)
        if prev:
            p.line(prev[0], prev[1], pt[0], pt[1], 'y')
        prev = pt
    return p


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    pictures = {}
    kinds = ['stop', 'play', 'pause', 'ring', 'loop', 'start', 'back', 'forward', 'end', 'record']
    for number, kind in enumerate(kinds, start=1):
        if kind in ('back', 'forward'):
            pictures['bitmap%d' % number] = transport(kind, 20, 15)
            pictures['bitmap%d_large' % number] = transport(kind, 40, 30)
        else:
            pictures['bitmap%d' % number] = transport(kind)
    for number, kind in enumerate(['in', 'out', 'full', 'selection', 'left', 'right'], start=11):
        pictures['bitmap%d' % number] = zoom(kind)
    for number, kind in zip((15251, 15252, 15253, 15254), ('view', 'new', 'open', 'close')):
        pictures['bitmap%d' % number] = toolbar(kind)
    for number, kind in zip((15260, 15261, 15262), ('cut', 'copy', 'paste')):
        pictures['bitmap%d' % number] = edit(kind)
    pictures['icon15000'] = icon()
    for name, picture in pictures.items():
        with open(os.path.join(here, name + '.xpm'), 'w') as out:
            out.write(picture.xpm(name))


if __name__ == '__main__':
    main()
