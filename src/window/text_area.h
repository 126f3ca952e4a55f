// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text areas: sized in character cells of a fixed-width font, their lines kept within the
// longest one shown, and their text as typed.
#pragma once

#include "line_limit.h"
#include "long_block_layout.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QString>
#include <optional>

class QTextCursor;

// Tab stops are this many columns apart.
constexpr int tab_columns = 8;

// The system's fixed-width font; where that is missing or not monospaced, the first monospaced
// family installed; where there is none, the system's choice all the same, whose '0' still sets
// the width of a column.
QFont fixed_width_font();

// A plain text area of font, named name, sized so that exactly columns x lines characters show,
// whole, wherever it is scrolled; it wraps at whatever character reaches the right edge, has a tab
// stop every tab_columns columns and no scroll bars. Its lines longer than kept_layout characters
// keep their layout.
//
// Its pastes, drops and keys keep every line within longest characters and within the memory left:
// one that would make a longer line, or take more memory, is refused with a message that says why,
// and the area stays as it was. Its undo history is kept within bounds. The wait cursor shows while
// a paste or a drop goes in, and while a key edits a line, a selection or (undo and redo) a text
// long enough that the area takes a while over it.
class TextArea : public QPlainTextEdit
{
    Q_OBJECT

public:
    TextArea(const QString &name, const QFont &font, int columns, int lines,
             QWidget *parent = nullptr, qsizetype longest = longest_line,
             int kept_layout = long_block);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    // Whether source offers a text, asked before Paste is offered and while a drag moves over
    // the area: the text itself is not fetched.
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Whether text may replace cursor's selection, its longest line within longest and the memory
    // it takes within what is left; if not, says so and why, for what the user did ("pasted",
    // "dropped", "changed"). A text that could not be fetched never fits.
    bool fits(const QTextCursor &cursor, QStringView text, const QString &action);
    bool fits(const QTextCursor &cursor, const std::optional<QString> &text, const QString &action);
    // Says in a message box titled title, named name, that nothing was done, and why.
    void refuse(const QString &title, const QString &name, const QString &text,
                const QString &action, const QString &advice);

    const qsizetype longest;
    const int kept_layout;
    // While a drop goes in: its text reaches insertFromMimeData inside the drop's own edit (after a
    // move took it out of its old place), where the history must not be started afresh.
    bool dropping = false;
};

// The whole text of a text area, as typed: each of the area's line breaks is one line feed, nothing
// else changes (a line separator, U+2028, pasted into it stays one).
QString text_of(const QPlainTextEdit &area);
