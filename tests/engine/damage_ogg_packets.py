#!/usr/bin/env python3
"""Marks audio packets of an Ogg Vorbis file as header packets (their first bit set), the damage
FFmpeg's decoder answers with "Not a Vorbis I audio packet", and rewrites the page checksums so
the container stays valid.

Usage: damage_ogg_packets.py IN OUT FIRST COUNT  (packet numbers count from 0; 0-2 are headers)
"""
import sys


def ogg_crc(page: bytes) -> int:
    crc = 0
    for byte in page:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else (crc << 1)
            crc &= 0xFFFFFFFF
    return crc


def main() -> None:
    source, target, first, count = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    data = bytearray(open(source, "rb").read())
    position = 0
    packet = 0  # number of the next packet that starts
    damaged = 0
    while position < len(data):
        if data[position:position + 4] != b"OggS":
            raise SystemExit(f"no Ogg page at {position}")
        segments = data[position + 26]
        lacing = data[position + 27:position + 27 + segments]
        offset = position + 27 + segments
        starts = not (data[position + 5] & 1)  # a continued page does not start a packet
        touched = False
        for length in lacing:
            if starts:
                if first <= packet < first + count and length > 0:
                    data[offset] |= 1
                    damaged += 1
                    touched = True
                packet += 1
            offset += length
            starts = length < 255
        if touched:
            data[position + 22:position + 26] = b"\0\0\0\0"
            data[position + 22:position + 26] = ogg_crc(bytes(data[position:offset])).to_bytes(4, "little")
        position = offset
    if damaged == 0:
        raise SystemExit("no packet damaged")
    open(target, "wb").write(data)


main()
