// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the windowing toolkit, or ends the program plainly when no window can be opened.
#pragma once

#include <QApplication>
#include <memory>

// Where Qt would abort with a core dump because no window can be opened, whether it finds that out
// while it starts or while the window is first shown, the program ends with status 1 instead,
// after Qt's own message, with one line that says why. Qt's messages go out as Qt writes them.
std::unique_ptr<QApplication> open_application(int &argc, char **argv);
