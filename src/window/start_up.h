// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Both ends of Qt's life in the program: starting it, and taking it down once the window is closed.
#pragma once

#include <QApplication>
#include <memory>

// Starts Qt. Where Qt would abort with a core dump because no window can be opened, whether it
// finds that out while it starts or while the window is first shown, the program ends with status
// 1 instead, after Qt's own message, with one line that says why. Qt's messages go out as Qt
// writes them.
std::unique_ptr<QApplication> open_application(int &argc, char **argv);

// Takes Qt down after the event loop has ended, except where that is known to hang (see there).
void close_application(std::unique_ptr<QApplication> app);
