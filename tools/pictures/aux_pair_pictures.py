#!/usr/bin/env python3
"""Draws the skin pictures of the subwoofer and centre pages into resources/.

Run from anywhere: python3 tools/pictures/aux_pair_pictures.py. The pictures are plain
shapes and gradients in the editor's dark blue-grey scheme; the script needs nothing
beyond the standard library. The slider groove and the spin box arrows these pages share
with the microphone pages are drawn by tools/skins/draw_mic_skins.py.
"""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'resources')


class Picture:
    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.pixels[y][x] = colour

    def vertical_gradient(self, x0, y0, x1, y1, top, bottom):
        span = max(1, y1 - y0 - 1)
        for y in range(y0, y1):
            t = (y - y0) / span
            colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
            self.fill(x0, y, x1, y + 1, colour)

    def frame(self, x0, y0, x1, y1, colour, thickness=1):
        for i in range(thickness):
            self.fill(x0 + i, y0 + i, x1 - i, y0 + i + 1, colour)
            self.fill(x0 + i, y1 - i - 1, x1 - i, y1 - i, colour)
            self.fill(x0 + i, y0 + i, x0 + i + 1, y1 - i, colour)
            self.fill(x1 - i - 1, y0 + i, x1 - i, y1 - i, colour)

    @classmethod
    def load(cls, relative):
        """Reads an 8-bit RGBA picture of resources/ (what save writes)."""
        with open(os.path.join(ROOT, relative), 'rb') as source:
            data = source.read()
        if data[:8] != b'\x89PNG\r\n\x1a\n':
            raise ValueError(relative + ': not a PNG file')
        pos, packed, width, height = 8, b'', 0, 0
        while pos < len(data):
            length, = struct.unpack('>I', data[pos:pos + 4])
            kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
            pos += 12 + length
            if kind == b'IHDR':
                width, height, depth, colour_type, _, _, interlace = struct.unpack('>IIBBBBB', body)
                if (depth, colour_type, interlace) != (8, 6, 0):
                    raise ValueError(relative + ': not 8-bit RGBA without interlacing')
            elif kind == b'IDAT':
                packed += body
        raw, stride = zlib.decompress(packed), width * 4
        picture, previous, i = cls(width, height), bytearray(stride), 0
        for y in range(height):
            kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
            i += 1 + stride
            for x in range(stride):
                left = line[x - 4] if x >= 4 else 0
                up = previous[x]
                up_left = previous[x - 4] if x >= 4 else 0
                if kind == 1:
                    line[x] = (line[x] + left) & 255
                elif kind == 2:
                    line[x] = (line[x] + up) & 255
                elif kind == 3:
                    line[x] = (line[x] + (left + up) // 2) & 255
                elif kind == 4:
                    guess = left + up - up_left
                    nearest = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                                  (abs(guess - up_left), 2, up_left))[2]
                    line[x] = (line[x] + nearest) & 255
            picture.pixels[y] = [tuple(line[k:k + 4]) for k in range(0, stride, 4)]
            previous = line
        return picture

    def save(self, relative):
        path = os.path.join(ROOT, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        raw = b''.join(b'\x00' + b''.join(bytes(p) for p in row) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack('>IIBBBBB', self.width, self.height, 8, 6, 0, 0, 0)
        with open(path, 'wb') as out:
            out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
                      chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


LINE = (96, 128, 150, 255)
PANEL_TOP = (28, 46, 58, 255)
PANEL_BOTTOM = (14, 26, 34, 255)


def panel_line():
    # Laid as a border image over the whole volume panel: a thin frame, see-through inside.
    picture = Picture(283, 326)
    picture.frame(0, 0, 283, 326, LINE)
    picture.frame(1, 1, 282, 325, (40, 60, 74, 255))
    return picture


def rows_back():
    picture = Picture(265, 228)
    picture.vertical_gradient(0, 0, 265, 228, PANEL_TOP, PANEL_BOTTOM)
    for y in (45, 92, 137, 182):
        picture.fill(6, y, 259, y + 1, (44, 66, 80, 255))
    return picture


def bank_button(pressed):
    picture = Picture(52, 25)
    if pressed:
        picture.vertical_gradient(0, 0, 52, 25, (150, 96, 30, 255), (230, 160, 70, 255))
        picture.frame(0, 0, 52, 25, (90, 56, 16, 255))
    else:
        picture.vertical_gradient(0, 0, 52, 25, (92, 112, 126, 255), (46, 62, 74, 255))
        picture.frame(0, 0, 52, 25, (24, 36, 44, 255))
    return picture


def main():
    panel_line().save('Taviback/Wy/subparbackline.png')
    panel_line().save('Taviback/Wy/centbackline.png')
    rows_back().save('Taviback/Wy/centback.png')
    bank_button(False).save('wy/Wy/sub_pop.png')
    bank_button(True).save('wy/Wy/sub_down.png')


if __name__ == '__main__':
    main()
