// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The longest line a text area takes, and a text area that refuses pastes and drops beyond it.
#pragma once

#include <QLibraryInfo>
#include <QPlainTextEdit>
#include <QStringView>
#include <QVersionNumber>
#include <optional>

class QTextCursor;

// The longest line, in UTF-16 code units (characters, but two for one beyond the Basic
// Multilingual Plane), that the Qt the program runs on lays out and shows, with a margin; see the
// README for how it was found. Qt 6.4 shows 68 M characters, Qt 6.8 and 6.11 130 M.
inline const qsizetype longest_line =
    QLibraryInfo::version() >= QVersionNumber(6, 8) ? 100'000'000 : 60'000'000;

// How long the longest line of the area's text would be once text replaced cursor's selection
// (or was inserted at it), counting only the lines that the insertion touches.
qsizetype longest_line_after_insert(const QTextCursor &cursor, QStringView text);

// A plain text area whose pastes, drops and keys keep every line within longest_line and within
// the memory left: one that would make a longer line, or take more memory, is refused with a
// message that says why, and the area stays as it was. Its undo history is kept within bounds.
// The wait cursor shows while a paste or a drop goes in, and while a key edits a line, a selection
// or (undo and redo) a text long enough that the area takes a while over it.
class LineLimitedEdit : public QPlainTextEdit
{
public:
    explicit LineLimitedEdit(QWidget *parent = nullptr);

protected:
    // Whether source offers a text, asked before Paste is offered and while a drag moves over
    // the area: the text itself is not fetched.
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Whether text may replace cursor's selection, its longest line within longest_line and the
    // memory it takes within what is left; if not, says so and why, for what the user did
    // ("pasted", "dropped", "changed"). A text that could not be fetched never fits.
    bool fits(const QTextCursor &cursor, QStringView text, const QString &action);
    bool fits(const QTextCursor &cursor, const std::optional<QString> &text, const QString &action);
    // Says in a message box titled title, named name, that nothing was done, and why.
    void refuse(const QString &title, const QString &name, const QString &text,
                const QString &action, const QString &advice);

    // While a drop goes in: its text reaches insertFromMimeData inside the drop's own edit (after a
    // move took it out of its old place), where the history must not be started afresh.
    bool dropping = false;
};
