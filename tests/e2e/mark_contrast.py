#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The culprit's mark as a screenshot shows it: its background is the warm colour that most pixels
# have (base, text and selection colours are grey or blue), its text the pixel in the mark's cell
# that differs most from it. Prints both and their contrast; fails below 4.5:1 (WCAG AA).
# Usage: mark_contrast.py IMAGE
import collections
import subprocess
import sys

image = sys.argv[1]
width, height = map(int, subprocess.run(["identify", "-format", "%w %h", image], check=True,
                                        capture_output=True, text=True).stdout.split())
raw = subprocess.run(["convert", image, "-depth", "8", "rgb:-"], check=True,
                     capture_output=True).stdout
pixels = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    light, dark = sorted((luminance(a) + 0.05, luminance(b) + 0.05), reverse=True)
    return light / dark


warm = collections.Counter(p for p in pixels if p[0] - p[2] > 40)
if not warm:
    sys.exit(f"FAIL: no mark in {image}")
background = warm.most_common(1)[0][0]
cell = [i for i, p in enumerate(pixels) if p == background]
xs = [i % width for i in cell]
ys = [i // width for i in cell]
inside = [pixels[y * width + x] for y in range(min(ys), max(ys) + 1)
          for x in range(min(xs), max(xs) + 1)]
text = max(inside, key=lambda p: contrast(p, background))
ratio = contrast(text, background)
hex_of = "#{:02x}{:02x}{:02x}".format
print(f"{image}: mark {hex_of(*background)} at {min(xs)},{min(ys)} "
      f"({max(xs) - min(xs) + 1}x{max(ys) - min(ys) + 1}), text {hex_of(*text)}, "
      f"contrast {ratio:.2f}:1")
if ratio < 4.5:
    sys.exit(f"FAIL: the culprit reads at {ratio:.2f}:1 on its mark, below 4.5:1")
