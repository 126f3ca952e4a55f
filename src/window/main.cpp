// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program: opens the checker window and ends with status 0 once it is closed.
#include "checker_window.h"
#include "start_up.h"

#include <utility>

int main(int argc, char *argv[])
{
    auto app = open_application(argc, argv);
    run();
    close_application(std::move(app));
    return 0;
}
