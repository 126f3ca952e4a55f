// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The odd programs that a desktop's clipboard and selection can belong to, a drag and drop from
// another program, and a wait for a window to have handled everything sent to it so far.
//
// Usage:
//   x_selection own MODE    takes CLIPBOARD and PRIMARY, prints "ready", and answers requests
//                           for them as MODE says, until it is ended:
//       silent              never answers at all;
//       no-formats          answers the list of formats (TARGETS) with an empty list;
//       image               offers image/png alone;
//       dies-in-transfer    offers a text, starts sending it in pieces (INCR), and ends, status
//                           0, once the first piece has been taken.
//   x_selection drop KIND WINDOW X Y
//                           drags KIND (nothing, which offers no format at all, image, which
//                           offers image/png alone, empty-text or text, which is "dropped") to X,
//                           Y in WINDOW, moves it there once more and drops it (XDND), and prints
//                           whether the window took it and how many times it fetched the data:
//                           "taken N" or "refused N".
//   x_selection ping WINDOW SECONDS
//                           asks WINDOW's program for an answer (_NET_WM_PING), which it gives
//                           once it has handled every event before; status 0 if it answers within
//                           SECONDS, 1 if not or if the window goes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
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

// Sends window a client message of type, with data.
void send_message(Display *display, Window window, Atom type, std::initializer_list<long> data)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// One question and its answer. Qt answers it as soon as it reads it, before it hands the events
// read with it to its widgets; so a second question, read after those, is answered after them.
bool pinged(Display *display, Window window, std::chrono::steady_clock::time_point deadline)
{
    const Atom protocols = atom(display, "WM_PROTOCOLS");
    const Atom net_wm_ping = atom(display, "_NET_WM_PING");
    static long stamp = 0;
    ++stamp;
    send_message(display, window, protocols, {long(net_wm_ping), stamp, long(window)});
    XEvent event;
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

// Answers a request for the dragged data with what kind holds; returns whether it sent any.
bool send_dragged(Display *display, const XSelectionRequestEvent &request, const std::string &kind)
{
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    const std::string text = kind == "text" ? "dropped" : "";
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const bool image = request.target == atom(display, "image/png");
    if (kind == "image" ? image : kind != "nothing" && !image) {
        const auto *data = image ? signature : reinterpret_cast<const unsigned char *>(text.data());
        XChangeProperty(display, request.requestor, request.property, request.target, 8,
                        PropModeReplace, data, image ? int(sizeof signature) : int(text.size()));
        reply.property = request.property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
    XFlush(display);
    return reply.property != None;
}

int drop(Display *display, const std::string &kind, Window target, int x, int y)
{
    if (kind != "nothing" && kind != "image" && kind != "empty-text" && kind != "text") {
        std::cerr << "x_selection: no such kind: " << kind << '\n';
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const Window source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, atom(display, "XdndSelection"), source, CurrentTime);
    std::vector<Atom> types;
    if (kind == "image")
        types = {atom(display, "image/png")};
    else if (kind != "nothing")
        types = {atom(display, "text/plain;charset=utf-8"), atom(display, "text/plain"),
                 atom(display, "UTF8_STRING")};
    types.resize(3, None);
    int root_x = 0;
    int root_y = 0;
    Window child = None;
    XTranslateCoordinates(display, target, root, x, y, &root_x, &root_y, &child);
    const long copy = long(atom(display, "XdndActionCopy"));
    const Atom status = atom(display, "XdndStatus");
    const Atom finished = atom(display, "XdndFinished");

    send_message(display, target, atom(display, "XdndEnter"),
                 {long(source), 5L << 24, long(types[0]), long(types[1]), long(types[2])});
    int fetched = 0;
    bool taken = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Two moves, each answered with a status, then the drop, answered when it is finished.
    for (int step = 0; step < 3; ++step) {
        if (step < 2)
            send_message(display, target, atom(display, "XdndPosition"),
                         {long(source), 0, long(root_x - step) << 16 | root_y, CurrentTime, copy});
        else
            send_message(display, target, atom(display, "XdndDrop"),
                         {long(source), 0, CurrentTime});
        const Atom answer = step < 2 ? status : finished;
        for (bool answered = false; !answered;) {
            if (std::chrono::steady_clock::now() > deadline) {
                std::cerr << "x_selection: no answer to the drag\n";
                return 1;
            }
            if (XPending(display) == 0) {
                pollfd connection{ConnectionNumber(display), POLLIN, 0};
                poll(&connection, 1, 100);
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
                fetched += send_dragged(display, event.xselectionrequest, kind) ? 1 : 0;
            } else if (event.type == ClientMessage && event.xclient.message_type == answer) {
                answered = true;
                // XdndFinished says whether the drop was taken in its second field (version 5).
                taken = (event.xclient.data.l[1] & 1) != 0;
            }
        }
    }
    std::cout << (taken ? "taken " : "refused ") << fetched << std::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (!(command == "own" && argc == 3) && !(command == "ping" && argc == 4) &&
        !(command == "drop" && argc == 6)) {
        std::cerr << "usage: x_selection own MODE | x_selection drop KIND WINDOW X Y | "
                     "x_selection ping WINDOW SECONDS\n";
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::cerr << "x_selection: cannot open the display\n";
        return 1;
    }
    int status = 0;
    if (command == "own")
        status = own(display, argv[2]);
    else if (command == "ping")
        status = ping(display, Window(std::strtoul(argv[2], nullptr, 0)), std::atoi(argv[3]));
    else
        status = drop(display, argv[2], Window(std::strtoul(argv[3], nullptr, 0)),
                      std::atoi(argv[4]), std::atoi(argv[5]));
    XCloseDisplay(display);
    return status;
}
