// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The longest line a text area takes, and a text area that refuses pastes and drops beyond it.
#include "line_limit.h"

#include "busy_cursor.h"
#include "long_block_layout.h"
#include "paste_memory.h"

#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace {

// Where inserted text starts a new line, as the text cursor splits it: at a line feed, a carriage
// return (with the line feed after it, if any, as one break), a paragraph separator, or the marks
// of a frame's start and end.
bool ends_line(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == u'\xfdd0' ||
           c == u'\xfdd1';
}

struct Lines
{
    qsizetype first = 0;           // up to the first line break
    qsizetype longest = 0;         // of those between the first break and the last
    qsizetype last = 0;            // after the last line break
    bool one = true;               // no line break at all: first and last are the same line
    qsizetype breaks = 0;          // line breaks
    qsizetype long_characters = 0; // of those between, on lines that keep their layout
};

// One plain pass: it takes a small part of the time that the area then takes to insert the text.
Lines lines_of(QStringView text)
{
    Lines lines;
    qsizetype line_start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!ends_line(text[i]))
            continue;
        const qsizetype length = i - line_start;
        if (lines.one)
            lines.first = length;
        else
            lines.longest = std::max(lines.longest, length);
        if (!lines.one && length >= long_block)
            lines.long_characters += length;
        lines.one = false;
        ++lines.breaks;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        line_start = i + 1;
    }
    lines.last = text.size() - line_start;
    return lines;
}

// Whether the text area types key's text, as it decides that: printable characters, tabs, pairs
// of surrogates (an emoji), formatting and private-use characters, but no shortcut of Ctrl.
bool types_text(const QKeyEvent &key)
{
    const QString text = key.text();
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers held = key.modifiers();
    if (held == Qt::ControlModifier || held == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return c.isPrint() || c == u'\t' || c.isHighSurrogate() ||
           c.category() == QChar::Other_PrivateUse;
}

// What inserting text at cursor makes of the lines it touches.
struct Insertion
{
    qsizetype longest = 0;         // the longest line
    qsizetype breaks = 0;          // line breaks inserted
    qsizetype long_characters = 0; // on lines that keep their layout
};

Insertion insertion_of(const QTextCursor &cursor, QStringView text)
{
    const QTextDocument *document = cursor.document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextBlock first = document->findBlock(start);
    const QTextBlock last = document->findBlock(end);
    // What stays of the lines at either end of the selection (a block's length counts its break).
    const qsizetype before = start - first.position();
    const qsizetype after = last.position() + last.length() - 1 - end;
    const Lines lines = lines_of(text);
    const auto laid_out = [](qsizetype length) { return length >= long_block ? length : 0; };
    if (lines.one)
        return {before + text.size() + after, 0, laid_out(before + text.size() + after)};
    return {std::max({before + lines.first, lines.longest, lines.last + after}), lines.breaks,
            lines.long_characters + laid_out(before + lines.first) + laid_out(lines.last + after)};
}

} // namespace

qsizetype longest_line_after_insert(const QTextCursor &cursor, QStringView text)
{
    return insertion_of(cursor, text).longest;
}

LineLimitedEdit::LineLimitedEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    count_kept_text(*this);
}

bool LineLimitedEdit::canInsertFromMimeData(const QMimeData *source) const
{
    if (!source)
        return false;
    // QMimeData::hasText() from a single list of formats: another program's clipboard is asked for
    // its list again at each question, and one that never answers is waited for at each.
    const QStringList formats = source->formats();
    return formats.contains(QStringLiteral("text/plain")) ||
           formats.contains(QStringLiteral("text/uri-list"));
}

// Every paste goes through here: Ctrl+V, Shift+Insert, the context menu and the middle button, and
// so does a drop once dropEvent let it in. Only a text goes on to Qt, which (6.4) crashes on a
// source of no format at all, as a clipboard without an owner, or whose owner hangs, gives.
void LineLimitedEdit::insertFromMimeData(const QMimeData *source)
{
    // Fetching a big text from another program takes a while too.
    const BusyCursor busy;
    if (!canInsertFromMimeData(source))
        return;
    // Fetched once: another program's clipboard sends the whole text again for each request.
    const std::optional<QString> text = fetched_text(*source);
    if ((text && text->isEmpty()) || !fits(textCursor(), text, QStringLiteral("pasted")))
        return;
    if (!dropping)
        bound_history(*this);
    QMimeData fetched;
    fetched.setText(*text);
    QPlainTextEdit::insertFromMimeData(&fetched);
}

// Checked before the area takes the drop, since a move inside the area takes the text out of its
// old place before it goes through insertFromMimeData. The text is fetched once and the area given
// a drop of that copy: a drag from another program sends the whole text again for each request.
void LineLimitedEdit::dropEvent(QDropEvent *event)
{
    const QMimeData *source = event->mimeData();
    if (canInsertFromMimeData(source) && (textInteractionFlags() & Qt::TextEditable)) {
        const BusyCursor busy;
        const std::optional<QString> text = fetched_text(*source);
        const QTextCursor at = cursorForPosition(event->position().toPoint());
        if (!fits(at, text, QStringLiteral("dropped"))) {
            event->setDropAction(Qt::IgnoreAction);
            event->accept();
            // Takes away the mark of where the drop would have gone.
            QDragLeaveEvent leave;
            QPlainTextEdit::dragLeaveEvent(&leave);
            return;
        }
        bound_history(*this);
        // An empty text is refused as no text is.
        QMimeData fetched;
        if (!text->isEmpty())
            fetched.setText(*text);
        QDropEvent drop(event->position(), event->possibleActions(), &fetched, event->buttons(),
                        event->modifiers());
        drop.setDropAction(event->dropAction());
        drop.setAccepted(event->isAccepted());
        {
            const QScopedValueRollback inside(dropping, true);
            QPlainTextEdit::dropEvent(&drop);
        }
        event->setDropAction(drop.dropAction());
        event->setAccepted(drop.isAccepted());
        return;
    }
    // What is not text (see canInsertFromMimeData), the area refuses itself.
    QPlainTextEdit::dropEvent(event);
}

// A key that edits a line of millions of characters lays the whole line out again, for seconds.
// One that types text, or joins two lines (Backspace at a line's start, Delete at its end, typing
// over or cutting a selection across lines), could make a line too long, as a paste could.
void LineLimitedEdit::keyPressEvent(QKeyEvent *event)
{
    // Shift+Return breaks the line as Return does: the area would otherwise put a line separator
    // (U+2028) there, which looks the same but is not the line feed that the check reads.
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent line_break(event->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        keyPressEvent(&line_break);
        event->setAccepted(line_break.isAccepted());
        return;
    }
    QTextCursor cursor = textCursor();
    const bool undoing = event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
    const BusyCursor busy(cursor.block().length() >= noticeable_text ||
                          cursor.selectionEnd() - cursor.selectionStart() >= noticeable_text ||
                          (undoing && document()->characterCount() >= noticeable_text));
    const bool typed = types_text(*event);
    if (!cursor.hasSelection() && event->key() == Qt::Key_Backspace && cursor.atBlockStart())
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    else if (!cursor.hasSelection() && event->key() == Qt::Key_Delete && cursor.atBlockEnd())
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const bool joins = cursor.hasSelection() &&
                       (typed || event->key() == Qt::Key_Backspace ||
                        event->key() == Qt::Key_Delete || event->matches(QKeySequence::Cut));
    if ((typed || joins) && !fits(cursor, typed ? QStringView(event->text()) : QStringView(),
                                  QStringLiteral("changed")))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

bool LineLimitedEdit::fits(const QTextCursor &cursor, const std::optional<QString> &text,
                           const QString &action)
{
    if (text)
        return fits(cursor, QStringView(*text), action);
    refuse(QStringLiteral("Not enough memory"), QStringLiteral("not_enough_memory"),
           QStringLiteral("The text was not %1: it is too big to be fetched into the memory that "
                          "is left.")
               .arg(action),
           action, QStringLiteral("Close other programs, or try a shorter text."));
    return false;
}

bool LineLimitedEdit::fits(const QTextCursor &cursor, QStringView text, const QString &action)
{
    const Insertion insertion = insertion_of(cursor, text);
    const bool changed = action == QStringLiteral("changed");
    if (insertion.longest > longest_line) {
        refuse(QStringLiteral("Line too long"), QStringLiteral("line_too_long"),
               QStringLiteral("The text was not %1: it would make a line of %L2 characters, and "
                              "this window can show lines of at most %L3 characters.")
                   .arg(action)
                   .arg(insertion.longest)
                   .arg(longest_line),
               action,
               changed
                   ? QStringLiteral("Break the lines into shorter ones first.")
                   : QStringLiteral("Break its longest lines into shorter ones, then try again."));
        return false;
    }
    const qint64 cost = paste_cost(text.size(), insertion.breaks, insertion.long_characters);
    const qint64 room = memory_room();
    if (cost <= room)
        return true;
    refuse(QStringLiteral("Not enough memory"), QStringLiteral("not_enough_memory"),
           QStringLiteral("The text was not %1: it would take about %L2 MiB of memory, and the "
                          "program can take only %L3 MiB more.")
               .arg(action)
               .arg((cost >> 20) + 1)
               .arg(room >> 20),
           action,
           changed ? QStringLiteral("Close other programs first.")
                   : QStringLiteral("Close other programs, or try a shorter text."));
    return false;
}

// Told in a message box of its own, which screen readers read out as an alert; the text areas
// stay as they were.
void LineLimitedEdit::refuse(const QString &title, const QString &name, const QString &text,
                             const QString &action, const QString &advice)
{
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, window());
    box->setObjectName(name);
    box->setInformativeText(
        (action == QStringLiteral("changed")
             ? QStringLiteral("Nothing was changed. ")
             : QStringLiteral("Nothing was changed, and the text is still where it came from. ")) +
        advice);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
