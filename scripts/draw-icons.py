#!/usr/bin/env python3
"""Draws the program's pictures and writes them as PNG files.

The program icon (a white Q with a red cross in its ring on a blue rounded
square), the key of the login dialog and the person icons of the title bar
(0000/<name>.ico beside the program: a patient by sex, a user by profession)
and the five reminder level icons of the reminder page (0000/debug.png,
information.png, warning.png, stop.png, bomb.png) are drawn here from simple
shapes,
each edge smoothed by sampling every pixel on a 4 by 4 grid. Only the
standard library is used. Run it from the repository root after changing a
shape; it rewrites the files in src/EPR/Resources/.

    python3 scripts/draw-icons.py
"""

import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "EPR", "Resources")
GRID = 4


# Signed distances in unit coordinates (0..1 across the picture): negative inside.
def circle(p, c, r):
    return math.hypot(p[0] - c[0], p[1] - c[1]) - r


def ring(p, c, outer, inner):
    d = math.hypot(p[0] - c[0], p[1] - c[1])
    return max(d - outer, inner - d)


def box(p, c, half_w, half_h, radius=0.0):
    qx = abs(p[0] - c[0]) - half_w + radius
    qy = abs(p[1] - c[1]) - half_h + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def rotated(p, c, angle):
    """The point p turned by -angle around c: draws a shape turned by angle."""
    s, co = math.sin(-angle), math.cos(-angle)
    x, y = p[0] - c[0], p[1] - c[1]
    return (c[0] + x * co - y * s, c[1] + x * s + y * co)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def over(dst, src):
    """src over dst, both (r, g, b, a) with straight alpha in 0..1."""
    a = src[3] + dst[3] * (1 - src[3])
    if a == 0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((src[i] * src[3] + dst[i] * dst[3] * (1 - src[3])) / a for i in range(3)) + (a,)


def rgb(hex_text, alpha=1.0):
    v = int(hex_text.lstrip("#"), 16)
    return ((v >> 16) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, alpha)


# The program icon.
ICON_TOP = rgb("#2f93c9")
ICON_BOTTOM = rgb("#17557f")
ICON_EDGE = rgb("#103f5f")
ICON_Q = rgb("#ffffff")
ICON_CROSS = rgb("#e0473a")
Q_CENTRE = (0.47, 0.46)


def program_icon(p):
    colour = (0.0, 0.0, 0.0, 0.0)
    plate = box(p, (0.5, 0.5), 0.46, 0.46, 0.12)
    if plate < 0:
        colour = mix(ICON_TOP, ICON_BOTTOM, (p[1] - 0.04) / 0.92)
        if plate > -0.025:
            colour = ICON_EDGE
    # The tail crosses the ring at the lower right with square ends.
    tail = box(rotated(p, (0.67, 0.68), math.pi / 4), (0.67, 0.68), 0.15, 0.055)
    q = min(ring(p, Q_CENTRE, 0.30, 0.19), tail)
    if q < 0:
        colour = over(colour, ICON_Q)
    cross = min(box(p, Q_CENTRE, 0.10, 0.035), box(p, Q_CENTRE, 0.035, 0.10))
    if cross < 0:
        colour = over(colour, ICON_CROSS)
    return colour


# The key of the login dialog: bow at the top left, bit at the bottom right.
KEY_FILL = rgb("#e2b024")
KEY_SHINE = rgb("#f6da7a")
KEY_EDGE = rgb("#7d5a00")
KEY_ANGLE = math.pi / 4
KEY_BOW = (0.30, 0.30)


def key_picture(p):
    # Drawn upright along the x axis from the bow, then turned by 45 degrees.
    u = rotated(p, KEY_BOW, KEY_ANGLE)
    bow = ring(u, KEY_BOW, 0.22, 0.085)
    shaft = box(u, (0.30 + 0.45, 0.30), 0.30, 0.055)
    tooth1 = box(u, (0.30 + 0.58, 0.30 + 0.10), 0.035, 0.07)
    tooth2 = box(u, (0.30 + 0.70, 0.30 + 0.08), 0.035, 0.05)
    d = min(bow, shaft, tooth1, tooth2)
    if d >= 0:
        return (0.0, 0.0, 0.0, 0.0)
    if d > -0.03:
        return KEY_EDGE
    # A lighter band along the upper side of the bow and the shaft.
    if circle(u, (KEY_BOW[0] - 0.05, KEY_BOW[1] - 0.05), 0.16) < 0 and bow < 0:
        return KEY_SHINE
    if shaft < 0 and u[1] < 0.30 - 0.01:
        return KEY_SHINE
    return KEY_FILL


# Person icons: a head over shoulders, coloured by sex for patients and by
# profession for users (a badge on the chest tells the profession).
PERSON_EDGE = rgb("#26323b")
PATIENTS = {"Mann": rgb("#3b7dd8"), "Kvinne": rgb("#d8456b"), "Ukjent": rgb("#8a939b")}
PROFESSIONS = {
    "Lege": (rgb("#f4f6f8"), rgb("#d8342c")),
    "Sykepleier": (rgb("#e9f3fb"), rgb("#2f93c9")),
    "Helsesekretær": (rgb("#f6efe1"), rgb("#7a5b1f")),
    "Fysioterapeut": (rgb("#e6f4e7"), rgb("#2e8b3e")),
}


def person(body, badge=None):
    def shape(p):
        head = circle(p, (0.5, 0.30), 0.17)
        shoulders = max(circle(p, (0.5, 1.02), 0.42), p[1] - 0.96)
        d = min(head, shoulders)
        if d >= 0:
            return (0.0, 0.0, 0.0, 0.0)
        if d > -0.035:
            return PERSON_EDGE
        if badge is not None and shoulders < 0:
            sign = min(box(p, (0.5, 0.78), 0.10, 0.035), box(p, (0.5, 0.78), 0.035, 0.10))
            if sign < 0:
                return badge
        return body

    return shape


# Reminder levels: a grey ring (debug), a blue "i" (information), a yellow
# triangle with "!" (warning), a red octagon with a bar (stop) and a black
# bomb with a burning fuse (bomb).
def convex(p, points):
    """Signed distance (approximate, exact on the edges) to a convex polygon
    given clockwise in screen coordinates."""
    d = -1e9
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        length = math.hypot(ex, ey)
        # The outward normal of a clockwise edge (y down) is (ey, -ex).
        d = max(d, ((p[0] - ax) * ey - (p[1] - ay) * ex) / length)
    return d


LEVEL_EDGE = 0.045


def edged(d, fill, edge):
    if d >= 0:
        return None
    return edge if d > -LEVEL_EDGE else fill


def level_debug(p):
    c = (0.5, 0.5)
    outer = edged(circle(p, c, 0.44), rgb("#b8bec6"), rgb("#6d7580"))
    if outer is None:
        return (0.0, 0.0, 0.0, 0.0)
    if circle(p, c, 0.16) < 0:
        return rgb("#ffffff")
    return outer


def level_information(p):
    c = (0.5, 0.5)
    disc = edged(circle(p, c, 0.44), rgb("#2f7fd8"), rgb("#17457f"))
    if disc is None:
        return (0.0, 0.0, 0.0, 0.0)
    if circle(p, (0.5, 0.28), 0.07) < 0 or box(p, (0.5, 0.62), 0.06, 0.18, 0.02) < 0:
        return rgb("#ffffff")
    return disc


def level_warning(p):
    tri = edged(convex(p, [(0.5, 0.08), (0.95, 0.90), (0.05, 0.90)]), rgb("#f5c518"), rgb("#8a6a00"))
    if tri is None:
        return (0.0, 0.0, 0.0, 0.0)
    if box(p, (0.5, 0.50), 0.055, 0.17, 0.02) < 0 or circle(p, (0.5, 0.78), 0.06) < 0:
        return rgb("#3a3000")
    return tri


def level_stop(p):
    k = 0.44 * math.tan(math.pi / 8)
    points = [(0.5 - k, 0.06), (0.5 + k, 0.06), (0.94, 0.5 - k), (0.94, 0.5 + k),
              (0.5 + k, 0.94), (0.5 - k, 0.94), (0.06, 0.5 + k), (0.06, 0.5 - k)]
    octagon = edged(convex(p, points), rgb("#d8342c"), rgb("#7a1510"))
    if octagon is None:
        return (0.0, 0.0, 0.0, 0.0)
    if box(p, (0.5, 0.5), 0.28, 0.08, 0.02) < 0:
        return rgb("#ffffff")
    return octagon


def level_bomb(p):
    if circle(p, (0.80, 0.16), 0.08) < 0:
        return rgb("#ff8a1c")
    fuse = box(rotated(p, (0.68, 0.28), math.pi / 4), (0.68, 0.28), 0.035, 0.10)
    if fuse < 0:
        return rgb("#8a6a3a")
    body = edged(circle(p, (0.45, 0.58), 0.36), rgb("#2a2a2e"), rgb("#000000"))
    if body is None:
        return (0.0, 0.0, 0.0, 0.0)
    if circle(p, (0.34, 0.47), 0.08) < 0:
        return rgb("#6a6a74")
    return body


LEVEL_ICONS = {"debug": level_debug, "information": level_information, "warning": level_warning,
               "stop": level_stop, "bomb": level_bomb}


def write_ico(path, size, data):
    """One 32-bit picture in an icon file (BGRA rows bottom up, then the mask)."""
    stride = size * 4 + 1
    pixels = bytearray()
    for y in reversed(range(size)):
        row = data[y * stride + 1:(y + 1) * stride]
        for x in range(size):
            r, g, b, a = row[x * 4:x * 4 + 4]
            pixels += bytes((b, g, r, a))
    mask = bytes(((size + 31) // 32) * 4 * size)
    dib = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    body = dib + bytes(pixels) + mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(body), 6 + 16)
    with open(path, "wb") as f:
        f.write(header + entry + body)


def render(shape, size):
    rows = []
    for y in range(size):
        row = bytearray([0])  # filter type: none
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(GRID):
                for sx in range(GRID):
                    p = ((x + (sx + 0.5) / GRID) / size, (y + (sy + 0.5) / GRID) / size)
                    r, g, b, a = shape(p)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = GRID * GRID
            alpha = acc[3] / n
            if alpha > 0:
                pixel = [acc[i] / acc[3] for i in range(3)] + [alpha]
            else:
                pixel = [0.0, 0.0, 0.0, 0.0]
            row.extend(int(round(max(0.0, min(1.0, v)) * 255)) for v in pixel)
        rows.append(bytes(row))
    return b"".join(rows)


def write_png(path, size, data):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# The message item's mark in the form input control: a yellow speech
# bubble with a blue "i" on magenta, the colour of its bottom-left pixel,
# which the control draws transparent. 16 x 16, 24 bits, drawn pixel by
# pixel: "." background, "#" outline, "o" bubble, "i" letter.
MESSAGE_ROWS = [
    "................",
    "..##########....",
    ".#oooooooooo#...",
    "#oooooiiooooo#..",
    "#ooooooooooooo#.",
    "#oooooiiiooooo#.",
    "#ooooooiiooooo#.",
    "#ooooooiiooooo#.",
    "#ooooooiiooooo#.",
    "#oooooiiiiooo#..",
    ".#oooooooooo#...",
    "..###oo######...",
    "....#oo#........",
    "....#o#.........",
    "....##..........",
    "................",
]
MESSAGE_COLOURS = {".": (255, 0, 255), "#": (96, 72, 0), "o": (255, 230, 110), "i": (20, 60, 200)}
MESSAGE_OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "Comp.FormControl", "Resources")


# The item-type icons of the form input control, in the order of the
# items' icon index: a number item ("12" on a ruler), an answer list (three
# ticked lines), a date (a calendar leaf) and a free text (lines and a pen).
# Drawn like the message mark, on the same transparent magenta.
ITEM_COLOURS = {".": (255, 0, 255), "#": (40, 60, 110), "w": (255, 255, 255), "b": (40, 110, 200),
                "r": (200, 40, 40), "g": (30, 140, 60), "y": (240, 190, 40), "l": (150, 160, 180)}
ITEM_ICONS = {
    "ITEM_QN": [
        "................",
        "................",
        "################",
        "#wwwwwwwwwwwwww#",
        "#wwbbwwwbbbbwww#",
        "#wbbbwwbwwwwbww#",
        "#wwbbwwwwwwbwww#",
        "#wwbbwwwwwbwwww#",
        "#wwbbwwwwbwwwww#",
        "#wbbbbwwbbbbbww#",
        "#wwwwwwwwwwwwww#",
        "#l#l#l#l#l#l#l##",
        "################",
        "................",
        "................",
        "................",
    ],
    "ITEM_ORD": [
        "................",
        ".#####..........",
        ".#www#..........",
        ".#wgw#.########.",
        ".#www#..........",
        ".#####..........",
        "................",
        ".#####..........",
        ".#wgw#.######...",
        ".#www#..........",
        ".#####..........",
        "................",
        ".#####..........",
        ".#www#.#######..",
        ".#####..........",
        "................",
    ],
    "ITEM_DATE": [
        "...#......#.....",
        "..###....###....",
        "################",
        "#rrrrrrrrrrrrrr#",
        "#rrrrrrrrrrrrrr#",
        "################",
        "#ww#ww#ww#ww#ww#",
        "#ww#ww#ww#ww#ww#",
        "################",
        "#ww#ww#bb#ww#ww#",
        "#ww#ww#bb#ww#ww#",
        "################",
        "#ww#ww#ww#ww#ww#",
        "#ww#ww#ww#ww#ww#",
        "################",
        "................",
    ],
    "ITEM_NAR": [
        "................",
        "############....",
        "#wwwwwwwwww#....",
        "#w#######ww#..y.",
        "#wwwwwwwwww#.yyy",
        "#w######www#yyy.",
        "#wwwwwwwww#yyy..",
        "#w#####ww#yyy...",
        "#wwwwwww#yyy....",
        "#w####ww#yy.....",
        "#wwwwwww##......",
        "#w######www#....",
        "#wwwwwwwwww#....",
        "############....",
        "................",
        "................",
    ],
}


def write_pixel_bitmap(name, rows, colours):
    """A 16 x 16, 24-bit PNG drawn pixel by pixel from one letter a pixel."""
    data = b"".join(bytes([0]) + bytes(c for ch in row for c in colours[ch]) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", 16, 16, 8, 2, 0, 0, 0)  # 8-bit RGB
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b"")
    os.makedirs(MESSAGE_OUT, exist_ok=True)
    with open(os.path.join(MESSAGE_OUT, name + ".png"), "wb") as f:
        f.write(png)


def write_message_bitmap():
    write_pixel_bitmap("MESSAGE", MESSAGE_ROWS, MESSAGE_COLOURS)
    for name, rows in ITEM_ICONS.items():
        assert len(rows) == 16 and all(len(row) == 16 for row in rows), name
        write_pixel_bitmap(name, rows, ITEM_COLOURS)


def main():
    write_message_bitmap()
    os.makedirs(OUT, exist_ok=True)
    for size in (16, 24, 32, 48, 64, 128, 256):
        write_png(os.path.join(OUT, "quenlar-%d.png" % size), size, render(program_icon, size))
    for size in (32, 64):
        write_png(os.path.join(OUT, "key-%d.png" % size), size, render(key_picture, size))
    icons = os.path.join(OUT, "0000")
    os.makedirs(icons, exist_ok=True)
    for name, colour in PATIENTS.items():
        write_ico(os.path.join(icons, name + ".ico"), 32, render(person(colour), 32))
    for name, (coat, badge) in PROFESSIONS.items():
        write_ico(os.path.join(icons, name + ".ico"), 32, render(person(coat, badge), 32))
    for name, shape in LEVEL_ICONS.items():
        write_png(os.path.join(icons, name + ".png"), 24, render(shape, 24))


if __name__ == "__main__":
    main()
