#!/usr/bin/env python3
"""Draws assets/branding/ether_radar_world.png, the world map under the radar's grid.

The map is our own: coarse continent outlines traced by hand in whole degrees below, projected
equirectangularly from 180°W..180°E and 80°N..60°S onto a square and drawn as a field of dim
dots, so that it reads as a texture on black under the gold grid. No map data from elsewhere.

Usage: scripts/draw_radar_world_map.py [output.png]
"""

import struct
import sys
import zlib

SIDE = 512
SPACING = 6  # pixels between dot centres
RADIUS = 1.5
NORTH, SOUTH = 80.0, -60.0
DOT = (46, 122, 104)  # a dim sea green

# (longitude, latitude) outlines, each closed implicitly.
LAND = [
    # North America
    [(-168, 66), (-156, 71), (-140, 70), (-125, 70), (-95, 72), (-80, 73), (-62, 66), (-55, 52), (-66, 45),
     (-70, 41), (-76, 35), (-81, 31), (-80, 25), (-83, 29), (-90, 30), (-97, 27), (-97, 21), (-87, 21),
     (-83, 15), (-77, 8), (-80, 8), (-86, 12), (-92, 15), (-105, 20), (-110, 23), (-115, 30), (-118, 34),
     (-124, 40), (-124, 48), (-133, 56), (-146, 61), (-158, 57), (-165, 60)],
    # Greenland
    [(-73, 78), (-60, 82), (-30, 83), (-20, 76), (-22, 70), (-42, 60), (-50, 64), (-55, 70)],
    # Iceland
    [(-24, 65), (-14, 66), (-14, 64), (-22, 63)],
    # South America
    [(-80, 9), (-72, 12), (-62, 10), (-50, 2), (-35, -5), (-39, -15), (-48, -26), (-58, -35), (-65, -42),
     (-68, -52), (-74, -52), (-73, -40), (-71, -30), (-70, -18), (-77, -12), (-81, -5), (-78, 2)],
    # Eurasia
    [(-10, 36), (-9, 43), (-2, 44), (-5, 48), (2, 51), (8, 54), (10, 58), (5, 62), (15, 69), (28, 71),
     (40, 67), (60, 70), (80, 73), (100, 77), (115, 74), (140, 72), (160, 70), (180, 68), (180, 65),
     (170, 60), (163, 56), (157, 51), (156, 58), (140, 54), (141, 46), (135, 43), (129, 35), (126, 38),
     (121, 31), (121, 25), (109, 21), (105, 10), (100, 13), (100, 3), (104, 1), (97, 17), (92, 21),
     (88, 22), (80, 15), (77, 8), (73, 20), (67, 25), (57, 25), (56, 27), (50, 30), (48, 29), (56, 24),
     (59, 22), (52, 16), (43, 12), (40, 16), (35, 28), (34, 31), (36, 36), (28, 37), (26, 40), (22, 37),
     (20, 40), (13, 45), (16, 41), (8, 44), (3, 43), (-4, 36)],
    # Great Britain and Ireland
    [(-5, 50), (1, 51), (2, 53), (-2, 56), (-3, 58.5), (-6, 58), (-5, 55), (-3, 54)],
    [(-10, 52), (-6, 52), (-6, 55), (-8, 55)],
    # Africa
    [(-17, 21), (-10, 30), (-6, 36), (10, 37), (20, 32), (32, 31), (34, 28), (43, 12), (51, 11), (40, -2),
     (40, -15), (35, -25), (27, -34), (18, -34), (12, -17), (13, -5), (9, 4), (-8, 4), (-17, 14)],
    # Madagascar
    [(44, -25), (47, -25), (50, -15), (49, -12), (44, -17)],
    # Japan
    [(130, 31), (135, 34), (140, 35), (142, 40), (141, 45), (145, 44), (140, 42), (136, 36), (131, 34)],
    # Sumatra, Borneo, New Guinea
    [(95, 5), (98, 4), (106, -6), (102, -4)],
    [(109, 1), (114, 4), (119, 6), (118, 1), (116, -4), (110, -3)],
    [(131, -1), (141, -3), (150, -10), (141, -9), (137, -5)],
    # Australia and New Zealand
    [(114, -22), (122, -18), (131, -12), (137, -12), (142, -11), (146, -19), (153, -26), (150, -37),
     (140, -38), (131, -31), (115, -34)],
    [(172, -34), (178, -38), (175, -41), (167, -46), (171, -44)],
]


def inside(lon, lat, outline):
    hit = False
    j = len(outline) - 1
    for i, (xi, yi) in enumerate(outline):
        xj, yj = outline[j]
        if (yi > lat) != (yj > lat) and lon < (xj - xi) * (lat - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def on_land(lon, lat):
    return any(inside(lon, lat, outline) for outline in LAND)


def draw():
    pixels = bytearray(SIDE * SIDE * 3)
    reach = int(RADIUS + 1)
    for cy in range(SPACING // 2, SIDE, SPACING):
        for cx in range(SPACING // 2, SIDE, SPACING):
            lon = -180.0 + 360.0 * cx / SIDE
            lat = NORTH - (NORTH - SOUTH) * cy / SIDE
            if not on_land(lon, lat):
                continue
            for y in range(cy - reach, cy + reach + 1):
                for x in range(cx - reach, cx + reach + 1):
                    if not (0 <= x < SIDE and 0 <= y < SIDE):
                        continue
                    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                    cover = max(0.0, min(1.0, RADIUS + 0.5 - d))
                    if cover <= 0:
                        continue
                    at = (y * SIDE + x) * 3
                    for c in range(3):
                        pixels[at + c] = max(pixels[at + c], int(DOT[c] * cover))
    return pixels


def png(pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * SIDE * 3:(y + 1) * SIDE * 3]) for y in range(SIDE))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else "assets/branding/ether_radar_world.png"
    with open(target, "wb") as out:
        out.write(png(draw()))
