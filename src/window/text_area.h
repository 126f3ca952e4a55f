// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text areas sized in character cells of a fixed-width font, and their text as typed and as the
// check reads it.
#pragma once

#include <QFont>
#include <QString>
#include <string_view>

class QPlainTextEdit;
class QWidget;

// Tab stops are this many columns apart.
constexpr int tab_columns = 8;

// The system's fixed-width font; where that is missing or not monospaced, the first monospaced
// family installed; where there is none, the system's choice all the same, whose '0' still sets
// the width of a column.
QFont fixed_width_font();

// A text area of font, named name, sized so that exactly columns x lines characters show, whole,
// wherever it is scrolled; it wraps at whatever character reaches the right edge, has a tab stop
// every tab_columns columns and no scroll bars.
QPlainTextEdit *text_area(QWidget *parent, const QString &name, const QFont &font, int columns,
                          int lines);

// The whole text of a text area, as typed: each of the area's line breaks is one line feed, nothing
// else changes (a line separator, U+2028, pasted into it stays one).
QString text_of(const QPlainTextEdit &area);

// A text's UTF-16 code units, in place, as the balance check reads them.
std::u16string_view view_of(const QString &text);
