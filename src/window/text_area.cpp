// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text areas sized in character cells: the font chosen, the width and height worked out from it.
#include "text_area.h"

#include "line_limit.h"
#include "long_block_layout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPaintEvent>
#include <QPalette>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QRegion>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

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

// The tab stop distance that puts area's tab stops every tab_columns columns, on the character
// grid, as in terminals and editors. Qt scales the distance given by the ratio of the area's
// resolution to the application's, which can differ from 1 (a screen set to 104 DPI made tabs 69 px
// apart, not 64) and is known once the area is on its screen: it is found by laying out a tab
// there, as the area will.
qreal tab_stop_distance(const QPlainTextEdit &area)
{
    const qreal wanted = tab_columns * QFontMetricsF(area.font()).horizontalAdvance(u'0');
    QTextDocument probe;
    probe.setDocumentLayout(new QPlainTextDocumentLayout(&probe));
    probe.documentLayout()->setPaintDevice(area.viewport());
    probe.setDefaultFont(area.font());
    QTextOption option = area.document()->defaultTextOption();
    option.setTabStopDistance(wanted);
    probe.setDefaultTextOption(option);
    probe.setPlainText(QStringLiteral("\t"));
    QTextLayout *layout = probe.firstBlock().layout();
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(4 * wanted);
    const qreal shown = line.cursorToX(1);
    layout->endLayout();
    return shown > 0 ? wanted * wanted / shown : wanted;
}

// Judged by the metrics, since QFontInfo::fixedPitch() says no for some monospaced fonts.
bool monospaced(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(u'0');
    return metrics.horizontalAdvance(u'i') == width && metrics.horizontalAdvance(u'W') == width;
}

// The space between a text area's frame and its text, all round; Qt's document margin gave this
// much before it moved outside the viewport.
constexpr int text_margin = 4;

// A text area that keeps its lines within the longest one shown, with its margin outside its
// viewport, where QAbstractScrollArea lets only its own kind put it.
class TextArea : public LineLimitedEdit
{
public:
    explicit TextArea(QWidget *parent) : LineLimitedEdit(parent)
    {
        document()->setDocumentMargin(0);
        setViewportMargins(text_margin, text_margin, text_margin, text_margin - 1);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        setTabStopDistance(tab_stop_distance(*this));
        LineLimitedEdit::showEvent(event);
    }

    // Paints the whole lines that show and nothing of the line below them, whose tallest glyphs
    // (parentheses above all) would reach up into the last row that shows: QPlainTextEdit paints
    // every line that the rectangle to paint touches, and within one line of text wrapped over
    // many, QTextLayout paints the one that starts at the rectangle's bottom edge too. So it is
    // asked to paint only the whole lines (the viewport's mask), and a wrapped line's part below
    // them is moved out of the way while it does.
    void paintEvent(QPaintEvent *event) override
    {
        const QRegion whole_lines = viewport()->mask();
        if (whole_lines.isEmpty())
            return LineLimitedEdit::paintEvent(event);
        const int bottom = whole_lines.boundingRect().bottom() + 1;
        const QTextBlock last = cursorForPosition(QPoint(0, bottom - 1)).block();
        const qreal top = blockBoundingGeometry(last).translated(contentOffset()).top();
        QTextLine below;
        for (int i = 0; last.isValid() && i < last.layout()->lineCount() && !below.isValid(); ++i) {
            if (top + last.layout()->lineAt(i).y() >= bottom - 0.5)
                below = last.layout()->lineAt(i);
        }
        const QPointF place = below.isValid() ? below.position() : QPointF();
        if (below.isValid())
            below.setPosition(place + QPointF(0, 1));
        QPaintEvent shown(event->region() & whole_lines);
        LineLimitedEdit::paintEvent(&shown);
        if (below.isValid())
            below.setPosition(place);
    }

    // A copy or a drag carries the plain text alone. Qt's own also offers it as HTML, Markdown and
    // OpenDocument, all made at another program's first request of any of them: Qt 6.4 makes them
    // quickly, but Qt 6.8's and 6.11's Markdown writers took 43 s over a line of a million
    // characters, and a line at the limit never reached the other program.
    QMimeData *createMimeDataFromSelection() const override
    {
        auto *data = new QMimeData;
        data->setText(textCursor().selection().toPlainText());
        return data;
    }
};

} // namespace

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

QPlainTextEdit *text_area(QWidget *parent, const QString &name, const QFont &font, int columns,
                          int lines)
{
    auto *area = new TextArea(parent);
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
    // Line breaking adds how far the last glyph reaches past its advance, which no one glyph
    // bounds (box drawing, arrows, letters with marks, a font's contextual forms). The widest
    // whole number of pixels short of one column more leaves room for any overhang below one
    // advance less a pixel, and still wraps the next character, with no glyph measured.
    const int text_width =
        int(std::ceil(QFontMetricsF(shown).horizontalAdvance(QString(columns + 1, u'0')))) - 1;
    // With the margin outside the viewport, the lines start at its top edge wherever it is
    // scrolled. QPlainTextEdit counts the last lines as fitting only with a pixel to spare below
    // them; the next line would show in that pixel, so the viewport paints none of it, and the
    // margin below is a pixel less (see TextArea).
    const int text_height = int(std::ceil(lines * line_height(shown)));
    area->viewport()->setMask(QRegion(0, 0, text_width, text_height));
    area->setBackgroundRole(QPalette::Base); // the margins look like the rest of the area
    area->setAutoFillBackground(true);
    const int frame = 2 * (text_margin + area->frameWidth());
    area->setFixedSize(text_width + frame, text_height + frame);
    return area;
}

QString text_of(const QPlainTextEdit &area)
{
    // toPlainText() would also turn no-break spaces and line separators (U+2028, which a pasted
    // text may hold) into other characters; here only the area's own line breaks change.
    QString text = area.document()->toRawText();
    std::replace(text.begin(), text.end(), QChar(QChar::ParagraphSeparator), QChar(u'\n'));
    return text;
}

std::u16string_view view_of(const QString &text)
{
    return {QStringView(text).utf16(), std::size_t(text.size())};
}
