// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The longest line a text area takes, and a text area that refuses pastes and drops beyond it.
#pragma once

#include <QLibraryInfo>
#include <QPlainTextEdit>
#include <QStringView>
#include <QVersionNumber>

class QTextCursor;

// The longest line, in UTF-16 code units (characters, but two for one beyond the Basic
// Multilingual Plane), that the Qt the program runs on lays out and shows, with a margin; see the
// README for how it was found. Qt 6.4 shows 68 M characters, Qt 6.8 and 6.11 130 M.
inline const qsizetype longest_line =
    QLibraryInfo::version() >= QVersionNumber(6, 8) ? 100'000'000 : 60'000'000;

// How long the longest line of the area's text would be once text replaced cursor's selection
// (or was inserted at it), counting only the lines that the insertion touches.
qsizetype longest_line_after_insert(const QTextCursor &cursor, QStringView text);

// A plain text area whose pastes, drops and keys keep every line within longest_line: one that
// would make a longer line is refused with a message that says why, and the area stays as it was.
// The wait cursor shows while a paste or a drop goes in, and while a key edits a line, a selection
// or (undo and redo) a text long enough that the area takes a while over it.
class LineLimitedEdit : public QPlainTextEdit
{
public:
    explicit LineLimitedEdit(QWidget *parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Whether text may replace cursor's selection; if not, says so and why, for what the user did
    // ("pasted", "dropped", "changed").
    bool fits(const QTextCursor &cursor, QStringView text, const QString &action);
};
