#!/usr/bin/env python3
"""Writes the toolbar icons: for every icon key a 16 and a 32 pixel 24-bit BMP.

Each icon is a framed tile in a colour of its own with a 3x3 pattern taken from the key, so
that the buttons can be told apart. Run it again after adding a key; the BMP files are kept in
the repository and compiled into the add-in.
"""
import hashlib
import pathlib
import struct

KEYS = ["Mask-", "SORTOP-", "STARTP-", "REVPORIENTATION-", "AKS-", "PLUNGEMILL-", "DYNMOVE-",
        "DYNMOVES-", "QZTOOLBAR-", "QZOFFSET-", "QZFXHOLE-", "DYNROT-", "ChangeFaceColor-",
        "S2F-", "FastStock-", "Symbol-", "Setting-", "TuFeaRecog-", "Freistich-",
        "PartTransfer-", "LayerOrg-", "Stock-", "Post-", "Welle-", "CAxis-", "CsMSetup-",
        "PartRebuild-"]


def bmp(size, pixel):
    row_bytes = (size * 3 + 3) & ~3
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(size):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_bytes - size * 3)
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def icon(key, size):
    digest = hashlib.sha1(key.upper().encode()).digest()
    fill = (64 + digest[0] % 160, 64 + digest[1] % 160, 64 + digest[2] % 160)
    mark = (255 - fill[0], 255 - fill[1], 255 - fill[2])
    bits = digest[3] | (digest[4] << 8)
    cell = size // 4

    def pixel(x, y):
        if x == 0 or y == 0 or x == size - 1 or y == size - 1:
            return (0, 0, 0)
        cx, cy = (x - 2) // cell, (y - 2) // cell
        inside = 2 <= x < 2 + 3 * cell and 2 <= y < 2 + 3 * cell
        if inside and cx < 3 and cy < 3 and bits >> (cy * 3 + cx) & 1:
            return mark
        return fill

    return bmp(size, pixel)


here = pathlib.Path(__file__).parent
for key in KEYS:
    for size in (16, 32):
        (here / f"{key.upper()}{size}.bmp").write_bytes(icon(key, size))
