// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The mark on the parenthesis at fault in a report: set, kept on it through edits, and in words.
#pragma once

#include <QString>

class QPlainTextEdit;
class QTextDocument;

// Marks the character at position culprit of area's text, or nothing where culprit is negative.
// The mark is drawn over the text, not part of it: what the user types next to it stays plain.
void mark_culprit(QPlainTextEdit &area, qsizetype culprit);

// After an edit of area: the mark stays on the culprit or, once the culprit is gone, goes for good.
void keep_mark_on_culprit(QPlainTextEdit &area);

// Makes the mark anew from area's colours, as when the desktop changes them.
void recolour_mark(QPlainTextEdit &area);

// The position of the marked culprit in area's text, or -1 where nothing is marked.
qsizetype marked_culprit(const QPlainTextEdit &area);

// Where the character at position culprit of document is, in words, for those who cannot see its
// mark: "The parenthesis at fault is on line L, column C", with columns as the area shows them (a
// surrogate pair is one, a tab reaches the next tab stop).
QString culprit_place(const QTextDocument &document, qsizetype culprit);
