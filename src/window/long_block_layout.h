// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the layout of long lines, which a text area would otherwise redo at every repaint.
#pragma once

class QPlainTextEdit;

// From this many characters on, a line keeps its layout. Below it, laying the line out again at
// each blink of the text cursor costs next to nothing (a line of 99,000 characters: 0.06 s of CPU
// in 10 s); above it the cost grows fast (1 M characters: 2.9 s in 10 s; 10 M: 7.7 s), and the
// memory that a kept layout needs (about 18 bytes a character more, measured at 10 M) is worth it.
constexpr int long_block = 100'000;

// From now on, every line of area's document that is or becomes longer than long_one characters
// keeps its layout (the glyphs shaped and placed) between repaints.
void keep_layout_of_long_blocks(QPlainTextEdit &area, int long_one = long_block);
