#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed icon loads, square and in its colours, as the desktop's clients load it: through
# gdk-pixbuf (GTK, GNOME Shell, the AppStream tools) by file and by stream, and with rsvg-convert.
# Usage: icon_test.py CMAKE BUILD_DIR APP_ID
import subprocess
import sys
import tempfile
from pathlib import Path

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# The tile's blue, as a point between the top of the tile and the parentheses shows it.
TILE = (0x2A, 0x64, 0xB0)

cmake, build_dir, app_id = sys.argv[1:]
failures = []


def tile_colour(pixbuf):
    """The colour at the top middle of the tile, 12/128 of the way down."""
    size = pixbuf.get_width()
    pixels = pixbuf.get_pixels()
    offset = (size * 12 // 128) * pixbuf.get_rowstride() + (size // 2) * pixbuf.get_n_channels()
    return tuple(pixels[offset : offset + 3])


def check(how, size, load):
    try:
        pixbuf = load()
    except GLib.Error as error:
        failures.append(f"{how} at {size} px: {error.message}")
        return
    got = (pixbuf.get_width(), pixbuf.get_height())
    if got != (size, size):
        failures.append(f"{how} at {size} px: {got[0]} x {got[1]}")
    elif any(abs(a - b) > 8 for a, b in zip(tile_colour(pixbuf), TILE)):
        failures.append(f"{how} at {size} px: the tile is {tile_colour(pixbuf)}, not {TILE}")


with tempfile.TemporaryDirectory() as work:
    subprocess.run([cmake, "--install", build_dir, "--prefix", f"{work}/usr"],
                   check=True, stdout=subprocess.DEVNULL)
    icon = Path(f"{work}/usr/share/icons/hicolor/scalable/apps/{app_id}.svg")

    # gdk-pixbuf's SVG loader claims a file only if "<svg" is within its first 256 bytes.
    if b"<svg" not in icon.read_bytes()[:256]:
        failures.append('"<svg" is not within the first 256 bytes, so gdk-pixbuf does not know it')
    info = GdkPixbuf.Pixbuf.get_file_info(str(icon))[0]
    if info is None or info.get_name() != "svg":
        failures.append(f"gdk-pixbuf takes it for {info.get_name() if info else 'nothing'}")

    for size in SIZES:
        check("by file", size,
              lambda: GdkPixbuf.Pixbuf.new_from_file_at_size(str(icon), size, size))
        check("by stream", size, lambda: GdkPixbuf.Pixbuf.new_from_stream_at_scale(
            Gio.File.new_for_path(str(icon)).read(None), size, size, True, None))
        png = f"{work}/{size}.png"
        rendering = subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size),
                                    "--keep-aspect-ratio", str(icon), "--output", png],
                                   capture_output=True, text=True)
        if rendering.returncode != 0 or rendering.stderr:
            failures.append(f"rsvg-convert at {size} px: {rendering.stderr.strip()}")
        else:
            check("rsvg-convert", size, lambda: GdkPixbuf.Pixbuf.new_from_file(png))

for failure in failures:
    print(f"FAIL: {failure}")
if failures:
    sys.exit(1)
print("PASS: gdk-pixbuf by file and by stream, and rsvg-convert, at "
      f"{', '.join(map(str, SIZES))} px")
