// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the layout of long lines, which a text area would otherwise redo at every repaint.
#pragma once

class QPlainTextEdit;

// From this many characters on, a line keeps its layout. Below it, laying a line out again for a
// repaint (each blink of the cursor) costs less than a millisecond; a line of 10 M characters
// takes a third of a second each time, and the memory that a kept layout needs (about 38 bytes a
// character) is then worth it.
constexpr int long_block = 100'000;

// From now on, every line of area's document that is or becomes long_block characters long or
// longer keeps its layout (the glyphs shaped and placed) between repaints.
void keep_layout_of_long_blocks(QPlainTextEdit &area);
