#!/usr/bin/env python3
"""Draws the skin pictures of the microphone pages into resources/ (run once from the
repository root; the pictures are committed). Standard library only: flat shapes in the
colours of the other skin pictures."""

import struct
import sys
import zlib
from pathlib import Path

BORDER = (0x3A, 0x54, 0x64, 0xFF)
PANEL = (0x14, 0x22, 0x2C, 0xFF)
DARK = (0x0C, 0x16, 0x1E, 0xFF)
GROOVE = (0x46, 0x60, 0x70, 0xFF)
GREY = (0x96, 0xA0, 0xAA, 0xFF)
ACCENT = (0xF4, 0xB9, 0x7C, 0xFF)
DIM = (0x3C, 0x40, 0x46, 0xFF)
CLEAR = (0, 0, 0, 0)
VEIL = (153, 153, 188, 187)


class Canvas:
    def __init__(self, width, height, colour=CLEAR):
        self.width = width
        self.height = height
        self.pixels = [list(colour) for _ in range(width * height)]

    def fill(self, x, y, w, h, colour):
        for yy in range(max(0, y), min(self.height, y + h)):
            for xx in range(max(0, x), min(self.width, x + w)):
                self.pixels[yy * self.width + xx] = list(colour)

    def frame(self, x, y, w, h, colour):
        self.fill(x, y, w, 1, colour)
        self.fill(x, y + h - 1, w, 1, colour)
        self.fill(x, y, 1, h, colour)
        self.fill(x + w - 1, y, 1, h, colour)

    def triangle(self, cx, top, half, colour, down):
        # A centred triangle of half-width `half`, pointing up or down from row `top`.
        for row in range(half + 1):
            width = row if not down else half - row
            self.fill(cx - width, top + row, 2 * width + 1, 1, colour)

    def png(self, path):
        rows = b''.join(b'\x00' + bytes(v for p in self.pixels[y * self.width:(y + 1) * self.width] for v in p)
                        for y in range(self.height))

        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

        header = struct.pack('>IIBBBBB', self.width, self.height, 8, 6, 0, 0, 0)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(rows, 9)) +
                         chunk(b'IEND', b''))


def panel(width, height, inner=PANEL):
    c = Canvas(width, height, inner)
    c.frame(0, 0, width, height, BORDER)
    return c


def arrow(up, colour):
    c = Canvas(13, 13)
    c.triangle(6, 4, 4, colour, down=not up)
    return c


def handle(width, height, colour):
    c = Canvas(width, height)
    c.fill(1, 1, width - 2, height - 2, DARK)
    c.frame(1, 1, width - 2, height - 2, colour)
    c.fill(width // 2 - 1, 4, 2, height - 8, colour)
    return c


def groove(width, height, colour):
    c = Canvas(width, height)
    c.fill(0, height // 2 - 2, width, 4, colour)
    return c


def line_panel(width, height):
    c = Canvas(width, height, (0x0F, 0x20, 0x2B, 0xFF))
    c.frame(0, 0, width, height, BORDER)
    return c


def main(root):
    tav = root / 'resources' / 'Taviback' / 'Wy'
    wy = root / 'resources' / 'wy' / 'Wy'
    pictures = {
        # microphone input page
        tav / 'micback.png': panel(222, 35),
        tav / 'miclablebackup.png': arrow(True, GREY),
        tav / 'miclablebackup_p.png': arrow(True, ACCENT),
        tav / 'miclablebackdowm.png': arrow(False, GREY),
        tav / 'miclablebackdown_p.png': arrow(False, ACCENT),
        wy / 'hor_groove_long.png': groove(117, 25, GROOVE),
        wy / 'hor_handle.png': handle(34, 21, GREY),
        wy / 'hor_handle01.png': handle(34, 21, ACCENT),
        # the veil of every cover
        wy / 'tt.png': Canvas(1014, 700, VEIL),
        # microphone effects page
        tav / 'eqratio_back.png': panel(265, 238),
        tav / 'echomodebackline.png': line_panel(283, 78),
        tav / 'echomodeback.png': panel(129, 68),
        tav / 'echo1backline.png': line_panel(283, 146),
        tav / 'echo1back.png': panel(265, 136),
        tav / 'rev_back.png': panel(265, 241),
        tav / 'echosldr.png': groove(129, 25, GROOVE),
        tav / 'sld_HLp_b0.png': handle(25, 25, DIM),
        tav / 'echocboxback_btn.png': arrow(False, GREY),
        tav / 'echocboxback_btnp.png': arrow(False, ACCENT),
    }
    for path, canvas in pictures.items():
        canvas.png(path)


if __name__ == '__main__':
    main(Path(sys.argv[1]) if len(sys.argv) > 1 else Path('.'))
