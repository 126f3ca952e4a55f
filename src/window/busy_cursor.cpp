// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The wait cursor over the program's windows while a long task holds up the event loop.
#include "busy_cursor.h"

#include <QApplication>
#include <QCursor>

BusyCursor::BusyCursor(bool busy) : busy(busy)
{
    // The event loop does not run until the task ends, so the cursor is changed at once: the
    // platform sends the change to the window system straight away.
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    if (busy)
        QApplication::restoreOverrideCursor();
}
