// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program: opens the checker window and ends with status 0 once it is closed.
#include "application.h"
#include "checker_window.h"

#include <cstdlib>

int main(int argc, char *argv[])
{
    const auto app = open_application(argc, argv);
    run();
    // Taking down Qt 6.4's Wayland connection can hang for good: one of its two event threads
    // may stop with a read of the connection half done, which the other then waits for. So on
    // Wayland the program ends without taking Qt down, and the connection closes with the
    // process. Elsewhere Qt is taken down in full: on X, that is when it hands what was copied
    // to a clipboard manager.
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
        std::exit(0);
    return 0;
}
