// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text areas as the window sizes them: their size in characters, full lines of any character,
// whole lines wherever they are scrolled, and a monospaced font, the one the variant names.
#include "window_fixture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPlainTextEdit>
#include <QRegion>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>
#include <utility>

namespace {

// Judged by the metrics alone: a narrow letter as wide as a wide one.
bool monospaced(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(u'i') == metrics.horizontalAdvance(u'W');
}

// One turn of the mouse wheel, down, over area.
void turn_wheel(QPlainTextEdit *area)
{
    const QPointF middle = QRectF(area->viewport()->rect()).center();
    QWheelEvent turn(middle, area->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &turn);
}

// The part of area's viewport that shows: its mask, if it has one, tells what it paints.
QRect shown_part(const QPlainTextEdit &area)
{
    const QWidget *viewport = area.viewport();
    const QRegion mask = viewport->mask();
    return (mask.isEmpty() ? viewport->visibleRegion() : viewport->visibleRegion() & mask)
        .boundingRect();
}

// What area's viewport shows: "7 whole lines of 14 px from 0, none in part" for 7 lines, each
// 14 pixels high, the first at the viewport's top edge, and no other line that shows even a pixel.
QString lines_in_view(const QPlainTextEdit &area)
{
    const QRect shown = shown_part(area);
    QTextBlock block = area.cursorForPosition(QPoint(0, 0)).block();
    if (block.previous().isValid())
        block = block.previous();
    QList<QRect> whole;
    int in_part = 0;
    for (; block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        QRect place;
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextCursor at(block);
            at.setPosition(block.position() + layout->lineAt(i).textStart());
            place = area.cursorRect(at);
            place = QRect(shown.left(), place.top(), shown.width(), place.height());
            if (shown.contains(place))
                whole.append(place);
            else if (shown.intersects(place))
                ++in_part;
        }
        if (place.top() > shown.bottom())
            break;
    }
    QSet<int> heights;
    for (const QRect &line : whole)
        heights.insert(line.height());
    QStringList sizes;
    for (const int height : heights)
        sizes.append(QString::number(height));
    return QStringLiteral("%1 whole lines of %2 px from %3, %4 in part")
        .arg(whole.size())
        .arg(sizes.join(u'/'))
        .arg(whole.isEmpty() ? -1 : whole.first().top() - shown.top())
        .arg(in_part ? QString::number(in_part) : QStringLiteral("none"));
}

} // namespace

class TextAreaTest : public WindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void runs_in_the_font_and_size_its_variant_names();
    void areas_hold_their_size_in_characters_data();
    void areas_hold_their_size_in_characters();
    void a_full_line_of_any_character_stays_on_one_line_data();
    void a_full_line_of_any_character_stays_on_one_line();
    void every_scroll_position_shows_whole_lines_and_nothing_of_others_data();
    void every_scroll_position_shows_whole_lines_and_nothing_of_others();
    void text_areas_use_a_monospaced_font_where_one_is_installed();
    void tabs_stop_on_the_character_grid_data();
    void tabs_stop_on_the_character_grid();
    void nothing_of_the_line_below_shows_not_even_its_tallest_glyphs_data();
    void nothing_of_the_line_below_shows_not_even_its_tallest_glyphs();
};

// The variants in CMakeLists.txt name the system's monospace font and its size in EXPECTED_FONT,
// "Fira Code 13px" for instance: a variant whose font is not installed would test another.
void TextAreaTest::runs_in_the_font_and_size_its_variant_names()
{
    const QString expected = qEnvironmentVariable("EXPECTED_FONT");
    if (expected.isEmpty())
        QSKIP("this run names no font");
    const QFontInfo shown(entry->font());
    QCOMPARE(shown.family() + u' ' + QString::number(shown.pixelSize()) + QStringLiteral("px"),
             expected);
}

void TextAreaTest::areas_hold_their_size_in_characters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("lines");
    QTest::newRow("input") << QStringLiteral("entry") << 80 << 6;
    QTest::newRow("result") << QStringLiteral("output") << 81 << 7;
}

// Typing columns x lines characters fills the area exactly, in view; one more starts a new line.
void TextAreaTest::areas_hold_their_size_in_characters()
{
    QFETCH(QString, name);
    QFETCH(int, columns);
    QFETCH(int, lines);
    auto *area = window->findChild<QPlainTextEdit *>(name);
    QVERIFY(!area->verticalScrollBar()->isVisible());
    QVERIFY(!area->horizontalScrollBar()->isVisible());

    QTest::keyClicks(area, QString(columns * lines, u'0'));
    const QTextLayout *layout = area->document()->firstBlock().layout();
    QCOMPARE(layout->lineCount(), lines);
    for (int i = 0; i < lines; ++i)
        QCOMPARE(layout->lineAt(i).textLength(), columns);
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    const qreal line_height = layout->lineAt(0).height();
    const int viewport_height = area->viewport()->height();
    QTextCursor last(area->document());
    last.setPosition(columns * lines - 1);
    QVERIFY(area->cursorRect(last).bottom() < viewport_height);
    QVERIFY(viewport_height < (lines + 1) * line_height);

    QTest::keyClicks(area, QStringLiteral("0"));
    QCOMPARE(layout->lineCount(), lines + 1);
    QCOMPARE(layout->lineAt(lines).textLength(), 1);
}

void TextAreaTest::a_full_line_of_any_character_stays_on_one_line_data()
{
    areas_hold_their_size_in_characters_data();
}

// Line breaking counts how far the last glyph reaches past its advance: "W" and "_" in DejaVu Sans
// Mono, and further beyond Latin-1 (box drawing, arrows, letters with marks, and a font's
// contextual forms of "=", "-" and their pairs). A full line of them stays on one line, and one
// character more wraps. Characters that the font lacks, or has at another width, take another
// width and cannot fill a line exactly, nor can a proportional font's narrow letters. Not the
// space: the toolkit never breaks a run of spaces, which hangs at the right edge.
void TextAreaTest::a_full_line_of_any_character_stays_on_one_line()
{
    QFETCH(QString, name);
    QFETCH(int, columns);
    auto *area = window->findChild<QPlainTextEdit *>(name);
    const QFontMetricsF metrics(area->font());
    const qreal column = metrics.horizontalAdvance(u'0');
    const auto fits = [&](QChar c) {
        return metrics.inFont(c) && metrics.horizontalAdvance(c) == column;
    };

    // Each a full line and the line one character longer.
    QList<std::pair<QString, QString>> lines;
    for (char16_t c = u'!'; c <= u'\u00ff'; ++c) {
        if (QChar(c).isPrint() && fits(c))
            lines.append({QString(columns, c), QString(columns + 1, c)});
    }
    const QString overhanging = QStringLiteral("W_\u221a\u21d2\u01b4\u1ef0\u1ef2\u1eee\u1eec\u1ef1"
                                               "\u1eef\u1eed\u256c\u2560\u255a\u27f6\u27f7\u2571");
    for (const QChar c : overhanging) {
        if (!fits(c))
            continue;
        lines.append({QString(columns - 1, u'0') + c, QString(columns, u'0') + c});
        lines.append({QString(columns, c), QString(columns + 1, c)});
    }
    for (const QString &pair : {QStringLiteral("->"), QStringLiteral("=="), QStringLiteral("=>")}) {
        const QString many = pair.repeated(columns);
        if (fits(pair[0]) && fits(pair[1]))
            lines.append({many.left(columns), many.left(columns + 1)});
    }

    QStringList wrong;
    for (const auto &[full, longer] : lines) {
        paste(area, full);
        const QTextLayout *layout = area->document()->firstBlock().layout();
        const int full_lines = layout->lineCount();
        paste(area, longer);
        if (full_lines != 1 || layout->lineCount() != 2 ||
            layout->lineAt(0).textLength() != columns)
            wrong.append(longer.right(2));
    }
    QCOMPARE(wrong.join(u' '), QString());
    QVERIFY(lines.size() >= 10); // the digits at least
}

void TextAreaTest::every_scroll_position_shows_whole_lines_and_nothing_of_others_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("scrolled"); // how: see below
    QTest::newRow("input at its top") << QStringLiteral("entry") << 6 << QStringLiteral("top");
    QTest::newRow("input at its end") << QStringLiteral("entry") << 6 << QStringLiteral("end");
    QTest::newRow("input turned once with the mouse wheel")
        << QStringLiteral("entry") << 6 << QStringLiteral("wheel once");
    QTest::newRow("input turned to its end with the mouse wheel")
        << QStringLiteral("entry") << 6 << QStringLiteral("wheel to the end");
    QTest::newRow("result at its end after a long report")
        << QStringLiteral("output") << 7 << QStringLiteral("report");
    QTest::newRow("result at its top after a long report")
        << QStringLiteral("output") << 7 << QStringLiteral("report, then top");
    QTest::newRow("result turned to its end with the mouse wheel")
        << QStringLiteral("output") << 7 << QStringLiteral("report, then top, wheel to the end");
    QTest::newRow("result at its end after a report of one wrapped line")
        << QStringLiteral("output") << 7 << QStringLiteral("wrapped report");
}

// Scrolled anywhere, an area shows exactly its lines whole, from its top edge, and not a pixel of
// the line above or below: at its top, at its end (where a long report is shown), and wherever
// the mouse wheel turns it.
void TextAreaTest::every_scroll_position_shows_whole_lines_and_nothing_of_others()
{
    QFETCH(QString, name);
    QFETCH(int, lines);
    QFETCH(QString, scrolled);
    auto *area = window->findChild<QPlainTextEdit *>(name);
    QString text;
    for (int i = 1; i <= 30; ++i)
        text += QStringLiteral("line %1 (Tkbhli) gjpqy\n").arg(i);
    if (scrolled == QStringLiteral("wrapped report"))
        text = QStringLiteral("Tkbhli gjpqy ").repeated(60);
    if (name == QStringLiteral("entry")) {
        paste(area, text);
    } else {
        paste(entry, text + u')');
        check();
    }
    const QScrollBar *scroll = area->verticalScrollBar();
    if (scrolled.contains(QStringLiteral("top")) || scrolled.startsWith(QStringLiteral("wheel")))
        QTest::keyClick(area, Qt::Key_Home, Qt::ControlModifier);
    if (scrolled == QStringLiteral("end"))
        QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
    if (scrolled == QStringLiteral("wheel once"))
        turn_wheel(area);
    if (scrolled.endsWith(QStringLiteral("wheel to the end"))) {
        for (int turns = 0; turns < 30 && scroll->value() < scroll->maximum(); ++turns)
            turn_wheel(area);
        QCOMPARE(scroll->value(), scroll->maximum());
    }
    QVERIFY(scroll->maximum() > 0);
    QCOMPARE(scroll->value() == 0, scrolled.endsWith(QStringLiteral("top")));

    const int height = area->cursorRect().height(); // that of the text cursor's line
    // Scrolled to a line inside a wrapped one, QPlainTextEdit puts the lines lower by what its line
    // spacing (whole pixels) adds to the font's height, which it counts in the lines above.
    const QTextLine first_line = area->document()->firstBlock().layout()->lineAt(0);
    if (scrolled == QStringLiteral("wrapped report") &&
        first_line.naturalTextRect().height() != first_line.height())
        QEXPECT_FAIL("", "lines inside a wrapped line are placed by the font's height", Abort);
    QCOMPARE(lines_in_view(*area),
             QStringLiteral("%1 whole lines of %2 px from 0, none in part").arg(lines).arg(height));
    // At its end, the last line is the last one in view.
    if (scroll->value() == scroll->maximum()) {
        QTextCursor last(area->document());
        last.movePosition(QTextCursor::End);
        QCOMPARE(area->cursorRect(last).bottom(), shown_part(*area).bottom());
    }
}

// Also where the system's fixed-width font is missing or proportional (see CMakeLists.txt).
void TextAreaTest::text_areas_use_a_monospaced_font_where_one_is_installed()
{
    bool installed = false;
    for (const QString &family : QFontDatabase::families()) {
        QFont font;
        font.setFamilies({family});
        installed = installed || monospaced(font);
    }
    if (!installed)
        QSKIP("no monospaced font is installed here");
    QVERIFY(monospaced(entry->font()));
    QVERIFY(monospaced(output->font()));
}

void TextAreaTest::tabs_stop_on_the_character_grid_data()
{
    QTest::addColumn<QString>("line"); // "|" marks where the column is measured
    QTest::addColumn<int>("column");   // counted from 0
    QTest::newRow("a tab at the start") << QStringLiteral("\t|") << 8;
    QTest::newRow("a tab after text") << QStringLiteral("abc\t|") << 8;
    QTest::newRow("a tab one short of a stop") << QStringLiteral("1234567\t|") << 8;
    QTest::newRow("a tab at a stop") << QStringLiteral("12345678\t|") << 16;
    QTest::newRow("two tabs") << QStringLiteral("\t\t|") << 16;
}

// Tab-indented and space-indented text line up: a tab reaches the next multiple of 8 columns.
void TextAreaTest::tabs_stop_on_the_character_grid()
{
    QFETCH(QString, line);
    QFETCH(int, column);
    for (QPlainTextEdit *area : {entry, output}) {
        const qsizetype at = line.indexOf(u'|');
        paste(area, QString(line).remove(u'|') + u'\n' + QString(column, u'0'));
        QTextCursor tabbed(area->document());
        tabbed.setPosition(int(at));
        QTextCursor spaced(area->document()->lastBlock());
        spaced.movePosition(QTextCursor::EndOfBlock);
        QCOMPARE(area->cursorRect(tabbed).left(), area->cursorRect(spaced).left());
    }
}

void TextAreaTest::nothing_of_the_line_below_shows_not_even_its_tallest_glyphs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("wrapped"); // the line below is part of the same wrapped line
    QTest::newRow("input, lines") << QStringLiteral("entry") << 6 << false;
    QTest::newRow("input, one wrapped line") << QStringLiteral("entry") << 6 << true;
    QTest::newRow("result, lines") << QStringLiteral("output") << 7 << false;
    QTest::newRow("result, one wrapped line") << QStringLiteral("output") << 7 << true;
}

// The area looks the same, pixel for pixel, whether the line just below the last whole one holds
// nothing or the tallest glyphs there are: parentheses, brackets, accented capitals.
void TextAreaTest::nothing_of_the_line_below_shows_not_even_its_tallest_glyphs()
{
    QFETCH(QString, name);
    QFETCH(int, lines);
    QFETCH(bool, wrapped);
    auto *area = window->findChild<QPlainTextEdit *>(name);
    if (wrapped && !monospaced(area->font()))
        QSKIP("in a proportional font, a wrapped line breaks elsewhere than at a column count");
    const int columns = name == QStringLiteral("entry") ? 80 : 81;
    const QString tall =
        QStringLiteral("()[]{}|\u00c5\u00c9\u0130\u0176").repeated(columns).left(columns);
    const auto shown_with_below = [&](const QString &below) {
        QString text;
        for (int i = 0; i < lines; ++i)
            text += wrapped ? QString(columns, u'g') : QStringLiteral("gjpqy_\n");
        paste(area, text + below);
        QTest::keyClick(area, Qt::Key_Home, Qt::ControlModifier);
        area->viewport()->repaint();
        return area->viewport()->grab().toImage().copy(shown_part(*area));
    };
    const QImage plain = shown_with_below(QString(columns, u' '));
    const QImage with_tall = shown_with_below(tall);
    QCOMPARE(with_tall.size(), plain.size());
    int rows = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) != with_tall.pixel(x, y)) {
                ++rows;
                break;
            }
        }
    }
    QCOMPARE(rows, 0);
}

QTEST_MAIN(TextAreaTest)
#include "text_area_test.moc"
