// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The culprit's mark: its colours chosen from the palette, set, and kept on the culprit.
#include "culprit_mark.h"

#include "text_area.h"

#include <QList>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

namespace {

// WCAG's relative luminance of a colour, and the contrast ratio of two.
qreal luminance(const QColor &colour)
{
    const auto linear = [](qreal c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

qreal contrast(const QColor &a, const QColor &b)
{
    // minmax of an initializer list returns values; of two arguments, references to them, which
    // here are temporaries gone by the next line.
    const auto [dark, light] = std::minmax({luminance(a), luminance(b)});
    return (light + 0.05) / (dark + 0.05);
}

// How the culprit is marked: bold and underlined, in the palette's own text colour, on the
// palette's base tinted towards amber, which no selection looks like. The tint is as strong as the
// text stays readable on it (4.5:1, what WCAG asks of text), in light, dark and high-contrast
// palettes alike; where even the faintest tint is too close to the text, black or white text is
// used.
QTextCharFormat culprit_mark(const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const QColor amber(0xff, 0xb0, 0x00);
    const auto tinted = [&](qreal amount) {
        return QColor::fromRgbF(float(base.redF() + amount * (amber.redF() - base.redF())),
                                float(base.greenF() + amount * (amber.greenF() - base.greenF())),
                                float(base.blueF() + amount * (amber.blueF() - base.blueF())));
    };
    const auto mark = [](const QColor &background, const QColor &foreground) {
        QTextCharFormat format;
        format.setBackground(background);
        format.setForeground(foreground);
        format.setFontWeight(QFont::Bold);
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        format.setUnderlineColor(foreground);
        return format;
    };
    const qreal readable = 4.5;
    for (int tenths = 4; tenths > 0; --tenths) {
        const QColor background = tinted(tenths / 10.0);
        if (contrast(text, background) >= readable)
            return mark(background, text);
    }
    const QColor background = tinted(0.4);
    const bool black_reads_better =
        contrast(Qt::black, background) > contrast(Qt::white, background);
    return mark(background, black_reads_better ? QColor(Qt::black) : QColor(Qt::white));
}

} // namespace

void mark_culprit(QPlainTextEdit &area, qsizetype culprit)
{
    QList<QTextEdit::ExtraSelection> highlight;
    if (culprit >= 0) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(area.document());
        selection.cursor.setPosition(int(culprit));
        selection.cursor.setPosition(int(culprit) + 1, QTextCursor::KeepAnchor);
        selection.cursor.setKeepPositionOnInsert(true);
        selection.format = culprit_mark(area.palette());
        highlight.append(selection);
    }
    area.setExtraSelections(highlight);
}

// The highlight's cursor runs from just before the culprit (its anchor) to just after it (its
// position, which stays where it is when text is inserted there). The document moves both with
// every edit. Once the culprit is deleted they meet, and text inserted there then lies between them
// with the anchor after the position: the culprit is gone, and so is the highlight. An undo that
// puts back text just before the culprit can leave the anchor behind it: the culprit is still the
// one character before the position.
void keep_mark_on_culprit(QPlainTextEdit &area)
{
    QList<QTextEdit::ExtraSelection> highlight = area.extraSelections();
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
    area.setExtraSelections(highlight);
}

void recolour_mark(QPlainTextEdit &area)
{
    QList<QTextEdit::ExtraSelection> highlight = area.extraSelections();
    for (QTextEdit::ExtraSelection &selection : highlight)
        selection.format = culprit_mark(area.palette());
    area.setExtraSelections(highlight);
}

qsizetype marked_culprit(const QPlainTextEdit &area)
{
    const QList<QTextEdit::ExtraSelection> highlight = area.extraSelections();
    return highlight.isEmpty() ? -1 : highlight.first().cursor.selectionStart();
}

QString culprit_place(const QTextDocument &document, qsizetype culprit)
{
    // A line of the text is a block of the document, found without reading the lines before it.
    const QTextBlock line = document.findBlock(int(culprit));
    qsizetype column = 0;
    for (const QChar c : line.text().left(culprit - line.position())) {
        if (c == u'\t')
            column += tab_columns - column % tab_columns;
        else if (!c.isLowSurrogate())
            ++column;
    }
    return QStringLiteral("The parenthesis at fault is on line %1, column %2")
        .arg(line.blockNumber() + 1)
        .arg(column + 1);
}
