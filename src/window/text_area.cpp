// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text areas sized in character cells: the font chosen, the width and height worked out from it.
#include "text_area.h"

#include "line_limit.h"
#include "long_block_layout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRegion>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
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
    // toPlainText() would also turn no-break spaces into spaces; here only line breaks change.
    QString text = area.document()->toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

std::u16string_view view_of(const QString &text)
{
    return {QStringView(text).utf16(), std::size_t(text.size())};
}
