// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Watches the X pointer's cursor: prints a fingerprint of its image each time it changes.
//
// Usage: cursor_watch. Prints the first fingerprint at once, then one line each time the cursor
// shown changes, until it is ended; a line is flushed as soon as it is written.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace {

// The size, hot spot and pixels of the cursor shown, hashed (FNV-1a).
std::uint64_t fingerprint(Display *display)
{
    XFixesCursorImage *image = XFixesGetCursorImage(display);
    if (!image)
        return 0;
    std::uint64_t hash = 14695981039346656037u;
    auto mix = [&hash](std::uint64_t value) { hash = (hash ^ value) * 1099511628211u; };
    mix(image->width);
    mix(image->height);
    mix(image->xhot);
    mix(image->yhot);
    for (int i = 0; i < image->width * image->height; ++i)
        mix(image->pixels[i]);
    XFree(image);
    return hash;
}

} // namespace

int main()
{
    Display *display = XOpenDisplay(nullptr);
    int event_base = 0;
    int error_base = 0;
    if (!display || !XFixesQueryExtension(display, &event_base, &error_base)) {
        std::fprintf(stderr, "cursor_watch: no X display with the XFIXES extension\n");
        return 1;
    }
    // Asked every 5 ms rather than told: the X server's cursor-change events name only a serial.
    std::uint64_t shown = 0;
    for (;;) {
        const std::uint64_t now = fingerprint(display);
        if (now != shown) {
            std::printf("%016llx\n", static_cast<unsigned long long>(now));
            std::fflush(stdout);
            shown = now;
        }
        usleep(5000);
    }
}
