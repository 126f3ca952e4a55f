// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The mark on the parenthesis at fault in a report: set, kept on it through edits, and in words.
#pragma once

class QPlainTextEdit;

// From now on, each check report that the program sets in area (with the document's setPlainText,
// which leaves nothing to undo or redo) has its culprit marked, over the text and not part of it,
// so that what the user types next to it stays plain. The mark stays on the culprit through the
// user's edits and, once the culprit is gone, goes for good; it is made anew from area's colours
// when they change. While a culprit is marked, area's accessible description says where it is;
// otherwise it is the description that area had when the mark was attached.
void attach_culprit_mark(QPlainTextEdit &area);
