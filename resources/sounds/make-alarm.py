#!/usr/bin/env python3
"""Writes the default alarm sound: two soft chimes, a fifth apart, each
fading out. Mono, 16-bit, 22050 Hz, about 1.2 seconds.

Usage: make-alarm.py OUTPUT.wav
"""
import math
import struct
import sys
import wave

RATE = 22050
# (start in seconds, frequency in Hz, length in seconds)
NOTES = [(0.0, 880.0, 0.6), (0.45, 1318.5, 0.75)]
LENGTH = 1.2
VOLUME = 0.35


def sample(t):
    value = 0.0
    for start, frequency, length in NOTES:
        local = t - start
        if 0.0 <= local < length:
            # A short attack keeps the start from clicking; the decay is a chime's.
            attack = min(1.0, local / 0.01)
            decay = math.exp(-5.0 * local / length)
            tone = math.sin(2 * math.pi * frequency * local) + 0.3 * math.sin(4 * math.pi * frequency * local)
            value += attack * decay * tone / 1.3
    return max(-1.0, min(1.0, value * VOLUME))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    frames = bytearray()
    for i in range(int(RATE * LENGTH)):
        frames += struct.pack('<h', int(sample(i / RATE) * 32767))
    with wave.open(sys.argv[1], 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


if __name__ == '__main__':
    main()
