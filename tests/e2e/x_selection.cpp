// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The odd programs that a desktop's clipboard and selection can belong to, and a wait for a window
// to have handled everything sent to it so far.
//
// Usage:
//   x_selection own MODE    takes CLIPBOARD and PRIMARY, prints "ready", and answers requests
//                           for them as MODE says, until it is ended:
//       silent              never answers at all;
//       no-formats          answers the list of formats (TARGETS) with an empty list;
//       image               offers image/png alone;
//       dies-in-transfer    offers a text, starts sending it in pieces (INCR), and ends, status
//                           0, once the first piece has been taken.
//   x_selection ping WINDOW SECONDS
//                           asks WINDOW's program for an answer (_NET_WM_PING), which it gives
//                           once it has handled every event before; status 0 if it answers within
//                           SECONDS, 1 if not or if the window goes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <string>
#include <vector>

namespace {

Atom atom(Display *display, const char *name)
{
    return XInternAtom(display, name, False);
}

// The text sent in pieces: announced as 4 MB, of which one 64 kB piece ever goes.
constexpr long announced_size = 4 << 20;
constexpr int piece_size = 64 << 10;

int own(Display *display, const std::string &mode)
{
    if (mode != "silent" && mode != "no-formats" && mode != "image" && mode != "dies-in-transfer") {
        std::cerr << "x_selection: no such mode: " << mode << '\n';
        return 2;
    }
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = atom(display, "CLIPBOARD");
    const Atom targets = atom(display, "TARGETS");
    const Atom incr = atom(display, "INCR");
    const Atom png = atom(display, "image/png");
    const std::vector<Atom> texts = {atom(display, "UTF8_STRING"),
                                     atom(display, "text/plain;charset=utf-8"),
                                     atom(display, "text/plain"), XA_STRING};
    for (const Atom selection : {clipboard, Atom(XA_PRIMARY)}) {
        XSetSelectionOwner(display, selection, window, CurrentTime);
        if (XGetSelectionOwner(display, selection) != window) {
            std::cerr << "x_selection: could not take the selections\n";
            return 1;
        }
    }
    std::cout << "ready" << std::endl;

    std::vector<Atom> offered;
    if (mode == "image")
        offered = {targets, png};
    else if (mode == "dies-in-transfer")
        offered = {targets, texts[0], texts[1], texts[2], texts[3]};
    Window receiver = None; // of the text in pieces, and the property it comes through
    Atom property = None;
    Atom type = None;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == PropertyNotify && event.xproperty.window == receiver &&
            event.xproperty.atom == property && event.xproperty.state == PropertyDelete) {
            // The announcement, then the first piece, taken: the owner ends half way.
            if (type == None) {
                XSync(display, False);
                return 0;
            }
            const std::string piece(piece_size, 'x');
            XChangeProperty(display, receiver, property, type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(piece.data()), piece_size);
            XFlush(display);
            type = None;
            continue;
        }
        if (event.type != SelectionRequest || mode == "silent")
            continue;
        const XSelectionRequestEvent &request = event.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None; // refused, unless answered below
        const Atom into = request.property != None ? request.property : request.target;
        bool text = false;
        for (const Atom t : texts)
            text = text || request.target == t;
        if (request.target == targets) {
            XChangeProperty(display, request.requestor, into, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(offered.data()),
                            int(offered.size()));
            reply.property = into;
        } else if (mode == "image" && request.target == png) {
            // The PNG signature and no more: the program is never to ask for it.
            const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
            XChangeProperty(display, request.requestor, into, png, 8, PropModeReplace, signature,
                            sizeof signature);
            reply.property = into;
        } else if (mode == "dies-in-transfer" && text && receiver == None) {
            XSelectInput(display, request.requestor, PropertyChangeMask);
            XChangeProperty(display, request.requestor, into, incr, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(&announced_size), 1);
            receiver = request.requestor;
            property = into;
            type = request.target;
            reply.property = into;
        }
        XSendEvent(display, request.requestor, False, NoEventMask,
                   reinterpret_cast<XEvent *>(&reply));
        XFlush(display);
    }
}

// One question and its answer. Qt answers it as soon as it reads it, before it hands the events
// read with it to its widgets; so a second question, read after those, is answered after them.
bool pinged(Display *display, Window window, std::chrono::steady_clock::time_point deadline)
{
    const Atom protocols = atom(display, "WM_PROTOCOLS");
    const Atom net_wm_ping = atom(display, "_NET_WM_PING");
    static long stamp = 0;
    ++stamp;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(net_wm_ping);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = long(window);
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == protocols &&
                Atom(event.xclient.data.l[0]) == net_wm_ping && event.xclient.data.l[1] == stamp)
                return true;
            if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
                std::cerr << "x_selection: the window is gone\n";
                return false;
            }
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 100);
    }
    return false;
}

int ping(Display *display, Window window, int seconds)
{
    // The answer goes to the root window, for those that listen to its structure; a window that
    // goes (its program ended) is not waited for.
    XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask);
    XSelectInput(display, window, StructureNotifyMask);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    return pinged(display, window, deadline) && pinged(display, window, deadline) ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool owning = argc == 3 && std::strcmp(argv[1], "own") == 0;
    const bool pinging = argc == 4 && std::strcmp(argv[1], "ping") == 0;
    if (!owning && !pinging) {
        std::cerr << "usage: x_selection own MODE | x_selection ping WINDOW SECONDS\n";
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::cerr << "x_selection: cannot open the display\n";
        return 1;
    }
    const int status =
        owning ? own(display, argv[2])
               : ping(display, Window(std::strtoul(argv[2], nullptr, 0)), std::atoi(argv[3]));
    XCloseDisplay(display);
    return status;
}
