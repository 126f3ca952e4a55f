// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The longest line a text area takes, and how long a line an insertion would make.
#pragma once

#include <QLibraryInfo>
#include <QStringView>
#include <QVersionNumber>

class QTextCursor;

// The longest line, in UTF-16 code units (characters, but two for one beyond the Basic
// Multilingual Plane), that the Qt the program runs on lays out and shows, with a margin; see the
// README for how it was found. Qt 6.4 shows 68 M characters, Qt 6.8 and 6.11 191 M.
inline const qsizetype longest_line =
    QLibraryInfo::version() >= QVersionNumber(6, 8) ? 100'000'000 : 60'000'000;

// How long the longest line of the area's text would be once text replaced cursor's selection
// (or was inserted at it), counting only the lines that the insertion touches.
qsizetype longest_line_after_insert(const QTextCursor &cursor, QStringView text);
