// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A mouse for a compositor that has none: one virtual pointer, held until standard input ends.
//
// Usage: virtual_pointer WIDTH HEIGHT, the size of the compositor's output. Prints "ready" once
// the pointer exists; then each line "move X Y" moves it to X, Y on the output, "click X Y" moves
// it there and clicks the left button, "middle X Y" the middle one, and each is answered with
// "done" once the compositor has taken the events in.
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <linux/input-event-codes.h>
#include <sstream>
#include <string>
#include <wayland-client.h>

namespace {

struct globals
{
    wl_seat *seat = nullptr;
    zwlr_virtual_pointer_manager_v1 *pointers = nullptr;
};

void add_global(void *data, wl_registry *registry, std::uint32_t name, const char *interface,
                std::uint32_t)
{
    auto &found = *static_cast<globals *>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && found.seat == nullptr) {
        found.seat =
            static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        found.pointers = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void remove_global(void *, wl_registry *, std::uint32_t) {}

const wl_registry_listener registry_listener = {add_global, remove_global};

std::uint32_t milliseconds_now()
{
    using namespace std::chrono;
    return std::uint32_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void move(zwlr_virtual_pointer_v1 *pointer, std::uint32_t x, std::uint32_t y, std::uint32_t width,
          std::uint32_t height)
{
    zwlr_virtual_pointer_v1_motion_absolute(pointer, milliseconds_now(), x, y, width, height);
    zwlr_virtual_pointer_v1_frame(pointer);
}

void click(zwlr_virtual_pointer_v1 *pointer, std::uint32_t button)
{
    const std::uint32_t time = milliseconds_now();
    zwlr_virtual_pointer_v1_button(pointer, time, button, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer);
    zwlr_virtual_pointer_v1_button(pointer, time, button, WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
}

} // namespace

int main(int argc, char *argv[])
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (argc != 3 || !(std::istringstream(argv[1]) >> width) ||
        !(std::istringstream(argv[2]) >> height)) {
        std::cerr << "usage: virtual_pointer WIDTH HEIGHT\n";
        return 2;
    }
    wl_display *display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::cerr << "virtual_pointer: cannot connect to the Wayland display\n";
        return 1;
    }
    globals found;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &found);
    wl_display_roundtrip(display);
    if (found.pointers == nullptr) {
        std::cerr << "virtual_pointer: the compositor offers no virtual pointers\n";
        return 1;
    }
    zwlr_virtual_pointer_v1 *pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(found.pointers, found.seat);
    int status = wl_display_roundtrip(display) < 0 ? 1 : 0;
    if (status == 0)
        std::cout << "ready" << std::endl;

    std::string line;
    while (status == 0 && std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        if (!(words >> command >> x >> y) ||
            (command != "move" && command != "click" && command != "middle") || x > width ||
            y > height) {
            std::cerr << "virtual_pointer: not understood: " << line << '\n';
            status = 2;
            break;
        }
        move(pointer, x, y, width, height);
        if (command != "move")
            click(pointer, command == "click" ? BTN_LEFT : BTN_MIDDLE);
        // The compositor has handled every request once it answers the round trip.
        if (wl_display_roundtrip(display) < 0)
            status = 1;
        else
            std::cout << "done" << std::endl;
    }
    if (status == 1)
        std::cerr << "virtual_pointer: the connection to the compositor failed\n";

    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(found.pointers);
    if (found.seat != nullptr)
        wl_seat_destroy(found.seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return status;
}
