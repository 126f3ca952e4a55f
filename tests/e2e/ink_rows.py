#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The rows of a screenshot's strip that hold ink, as runs "first-last ..." (one a line of text):
# ink is any pixel that differs from the strip's most common colour, its background.
# Usage: ink_rows.py IMAGE LEFT RIGHT TOP BOTTOM (the strip's edges, inclusive)
import collections
import subprocess
import sys

image = sys.argv[1]
left, right, top, bottom = map(int, sys.argv[2:6])
width, height = right - left + 1, bottom - top + 1
raw = subprocess.run(["convert", image, "-crop", f"{width}x{height}+{left}+{top}", "+repage",
                      "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
pixels = [raw[i:i + 3] for i in range(0, len(raw), 3)]
background = collections.Counter(pixels).most_common(1)[0][0]
runs, start = [], None
for y in range(height + 1):
    inked = y < height and any(p != background for p in pixels[y * width:(y + 1) * width])
    if inked and start is None:
        start = y
    if not inked and start is not None:
        runs.append(f"{top + start}-{top + y - 1}")
        start = None
print(" ".join(runs))
