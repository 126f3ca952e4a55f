// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the windowing toolkit, or ends the program plainly when no window can be opened.
#pragma once

#include <QApplication>
#include <memory>

// Qt would abort with a core dump when it reaches no display; this prints one line to standard
// error and exits with status 1 instead. What Qt says while it starts is passed on once it has.
std::unique_ptr<QApplication> open_application(int &argc, char **argv);
