// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The checker window, built in one place, and the check action that joins it to the balance check.
#include "checker_window.h"

#include "balance_check.h"
#include "busy_cursor.h"
#include "line_limit.h"
#include "long_block_layout.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace {

// The height of one line of font as a text area lays it out, which rounds it to whole pixels.
qreal line_height(const QFont &font)
{
    QTextLayout layout(QStringLiteral("0"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    layout.endLayout();
    return line.height();
}

// Judged by the metrics, since QFontInfo::fixedPitch() says no for some monospaced fonts.
bool monospaced(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(u'0');
    return metrics.horizontalAdvance(u'i') == width && metrics.horizontalAdvance(u'W') == width;
}

// The system's fixed-width font; where that is missing or not monospaced, the first monospaced
// family installed; where there is none, the system's choice all the same, whose '0' still sets
// the width of a column.
QFont fixed_width_font()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (monospaced(font))
        return font;
    for (const QString &family : QFontDatabase::families()) {
        QFont candidate = font;
        candidate.setFamilies({family});
        if (monospaced(candidate))
            return candidate;
    }
    return font;
}

// How far the glyph of a printable ASCII or Latin-1 character reaches at most past its advance
// ("W" and "_" in DejaVu Sans Mono, for instance): line breaking counts the last glyph's overhang.
qreal overhang(const QFont &font)
{
    const QFontMetricsF metrics(font);
    qreal most = 0;
    for (char16_t c = u' '; c <= u'\u00ff'; ++c) {
        if (QChar(c).isPrint())
            most = std::max(most, -metrics.rightBearing(QChar(c)));
    }
    return most;
}

// A text area of font, sized so that exactly columns x lines characters show, that wraps at
// whatever character reaches the right edge and has no scroll bars.
QPlainTextEdit *text_area(QWidget *parent, const QString &name, const QFont &font, int columns,
                          int lines)
{
    auto *area = new LineLimitedEdit(parent);
    keep_layout_of_long_blocks(*area);
    area->setObjectName(name);
    area->setFont(font);
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    area->setWordWrapMode(QTextOption::WrapAnywhere);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Measured as the area shows it: the font given, resolved against the window's font. On some
    // platforms (Wayland here) the two differ, and sizing by the font given made the areas wrong.
    const QFont &shown = area->font();
    const qreal text_width =
        QFontMetricsF(shown).horizontalAdvance(QString(columns, u'0')) + overhang(shown);
    const qreal margins = 2 * area->document()->documentMargin() + 2 * area->frameWidth();
    area->setFixedSize(int(std::ceil(text_width + margins)),
                       int(std::ceil(lines * line_height(shown) + margins)));
    return area;
}

std::u16string_view view_of(const QString &text)
{
    return {QStringView(text).utf16(), std::size_t(text.size())};
}

// Qt presents a plain QWidget as a part of a window; this one is the window, for screen readers a
// frame named by its title.
QAccessibleInterface *window_interface(const QString &, QObject *object)
{
    auto *window = dynamic_cast<CheckerWindow *>(object);
    return window ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

// Where the culprit is, in words, for those who cannot see its highlight: the line and the column
// (in characters, a surrogate pair being one) of position culprit in the report.
QString culprit_place(const QString &report, qsizetype culprit)
{
    const QStringView before = QStringView(report).left(culprit);
    const qsizetype line_start = before.lastIndexOf(u'\n') + 1;
    qsizetype column = 1;
    for (const QChar c : before.mid(line_start))
        column += c.isLowSurrogate() ? 0 : 1;
    return QStringLiteral("The parenthesis at fault is on line %1, column %2")
        .arg(before.count(u'\n') + 1)
        .arg(column);
}

const QString result_description = QStringLiteral(
    "Whether the parentheses are balanced, or the text up to the parenthesis at fault and which "
    "parenthesis is missing");

} // namespace

CheckerWindow::CheckerWindow(QWidget *parent)
    : QWidget(parent), entry(text_area(this, QStringLiteral("entry"), fixed_width_font(), 80, 6)),
      submit_button(new QPushButton(QStringLiteral("Check"), this)),
      // The same font, found once: where it falls back, finding it scans every installed family.
      output(text_area(this, QStringLiteral("output"), entry->font(), 81, 7))
{
    [[maybe_unused]] static const bool presented_as_a_window =
        (QAccessible::installFactory(window_interface), true);
    setWindowTitle(QStringLiteral("Parentheses checker"));
    entry->setAccessibleName(QStringLiteral("Text to check"));
    entry->setAccessibleDescription(
        QStringLiteral("The text whose round parentheses the Check button checks"));
    submit_button->setObjectName(QStringLiteral("submit_button"));
    submit_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Screen readers are told that the button controls what it is connected to: the result area.
    connect(submit_button, &QPushButton::clicked, output, [this] { submit_action(); });
    output->setAccessibleName(QStringLiteral("Check result"));
    output->setAccessibleDescription(result_description);

    connect(output->document(), &QTextDocument::contentsChange, this,
            &CheckerWindow::keep_highlight_on_culprit);

    // Typing starts at once in the input area; Ctrl+Tab moves on from any widget (see eventFilter).
    entry->setFocus();
    for (QWidget *widget : {static_cast<QWidget *>(entry), static_cast<QWidget *>(submit_button),
                            static_cast<QWidget *>(output)})
        widget->installEventFilter(this);

    // Top to bottom, each widget at its own size and centred; extra height goes below the stack.
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addSpacing(5);
    stack->addWidget(entry, 0, Qt::AlignHCenter);
    stack->addSpacing(5);
    stack->addWidget(submit_button, 0, Qt::AlignHCenter);
    stack->addSpacing(5);
    stack->addWidget(output, 0, Qt::AlignHCenter);
    stack->addSpacing(5);
    stack->addStretch();
}

void CheckerWindow::submit_action()
{
    const BusyCursor busy(entry->document()->characterCount() >= noticeable_text);
    QString input_text = text_of(*entry);
    if (input_text.isEmpty()) {
        show_report(QStringLiteral("Please enter some text."), -1);
        return;
    }
    // The report is made over the copy just read, so that a huge input is not held twice more.
    QString result = std::move(input_text);
    const balance::culprit found = balance::checkline_in_place(result, view_of(result));
    show_report(result, found.kind == balance::missing::none ? -1 : qsizetype(found.pos));
}

// The report replaces everything in the result area, scrolled to its end so that the culprit and
// the message are in view, with the culprit (where there is one) highlighted in the colours of a
// selection, which the colour scheme keeps readable. The highlight is drawn over the text, not
// part of it: it goes with the next report, and what the user types next to it stays plain.
void CheckerWindow::show_report(const QString &report, qsizetype culprit)
{
    output->setAccessibleDescription(culprit >= 0 ? culprit_place(report, culprit)
                                                  : result_description);
    // A screen reader presents what happens where the focus is; there the report is read out.
    if (QAccessible::isActive())
        output->setFocus(Qt::OtherFocusReason);
    // The area repaints whole anyway, so it scrolls with its updates off: scrolling with them on
    // would lay out every line above the end to work out how far it moved. Set in the document,
    // the report carries the text cursor to its end (in the area, it would leave it at the start,
    // and moving it from there would lay out every line too).
    output->setUpdatesEnabled(false);
    output->document()->setPlainText(report);
    QScrollBar *scroll = output->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    output->ensureCursorVisible();
    output->setUpdatesEnabled(true);

    QList<QTextEdit::ExtraSelection> highlight;
    if (culprit >= 0) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(output->document());
        selection.cursor.setPosition(int(culprit));
        selection.cursor.setPosition(int(culprit) + 1, QTextCursor::KeepAnchor);
        selection.cursor.setKeepPositionOnInsert(true);
        selection.format.setBackground(output->palette().brush(QPalette::Highlight));
        selection.format.setForeground(output->palette().brush(QPalette::HighlightedText));
        selection.format.setFontWeight(QFont::Bold);
        highlight.append(selection);
    }
    output->setExtraSelections(highlight);
}

// The highlight's cursor runs from just before the culprit (its anchor) to just after it (its
// position, which stays where it is when text is inserted there). The document moves both with
// every edit. Once the culprit is deleted they meet, and text inserted there then lies between them
// with the anchor after the position: the culprit is gone, and so is the highlight. An undo that
// puts back text just before the culprit can leave the anchor behind it: the culprit is still the
// one character before the position.
void CheckerWindow::keep_highlight_on_culprit()
{
    QList<QTextEdit::ExtraSelection> highlight = output->extraSelections();
    if (highlight.isEmpty())
        return;
    QTextCursor &mark = highlight.first().cursor;
    const int after = mark.position();
    if (after - mark.anchor() == 1)
        return;
    if (mark.anchor() < after) {
        mark.setPosition(after - 1);
        mark.setPosition(after, QTextCursor::KeepAnchor);
    } else {
        highlight.clear();
    }
    output->setExtraSelections(highlight);
}

bool CheckerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (key->modifiers() & Qt::ControlModifier)) {
            const bool back =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            focusNextPrevChild(!back);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString text_of(const QPlainTextEdit &area)
{
    // toPlainText() would also turn no-break spaces into spaces; here only line breaks change.
    QString text = area.document()->toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

void run()
{
    CheckerWindow root;
    root.show();
    QApplication::exec();
}
