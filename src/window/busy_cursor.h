// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The wait cursor over the program's windows while a long task holds up the event loop.
#pragma once

#include <QtGlobal>

// From about this many characters on, a text takes long enough to pass through a text area (a
// tenth of a second and more, growing with the text) that the wait is worth showing.
constexpr qsizetype noticeable_text = 1'000'000;

// Shows the wait cursor from its construction to its end, when busy is true; nests.
class BusyCursor
{
public:
    explicit BusyCursor(bool busy = true);
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool busy;
};
