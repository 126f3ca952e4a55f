// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program: opens the checker window and ends with status 0 once it is closed.
#include "application.h"
#include "checker_window.h"

int main(int argc, char *argv[])
{
    const auto app = open_application(argc, argv);
    run();
    return 0;
}
