// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The checker window used as a person uses it: real widgets, keys typed and the button clicked.
#include "checker_window.h"
#include "reference_check.h"
#include "text_area.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

class CheckerWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { original_palette = QApplication::palette(); }
    void init();
    void cleanup();

    void runs_in_the_font_and_size_its_variant_names();
    void is_titled_parentheses_checker();
    void areas_hold_their_size_in_characters_data();
    void areas_hold_their_size_in_characters();
    void a_full_line_of_any_character_stays_on_one_line_data();
    void a_full_line_of_any_character_stays_on_one_line();
    void every_scroll_position_shows_whole_lines_and_nothing_of_others_data();
    void every_scroll_position_shows_whole_lines_and_nothing_of_others();
    void stacks_input_button_and_result_centred_at_the_top();
    void untouched_input_reads_as_empty();
    void a_single_return_is_checked_as_a_line_break();
    void return_inserts_a_line_break_and_runs_no_check();
    void a_missing_left_report_spans_three_lines();
    void a_second_check_replaces_an_edited_report();
    void undo_never_brings_back_what_a_check_replaced();
    void the_report_keeps_a_no_break_space();
    void closing_the_window_ends_run();
    void text_areas_use_a_monospaced_font_where_one_is_installed();
    void pasted_text_is_reported_character_for_character_data();
    void pasted_text_is_reported_character_for_character();
    void a_long_report_shows_its_end_with_the_culprit_highlighted_data();
    void a_long_report_shows_its_end_with_the_culprit_highlighted();
    void a_short_report_after_a_long_one_shows_from_its_start();
    void the_culprits_mark_is_readable_and_unlike_a_selection_in_any_palette_data();
    void the_culprits_mark_is_readable_and_unlike_a_selection_in_any_palette();
    void the_highlight_goes_with_the_next_check_and_typed_text_stays_plain();
    void the_highlight_stays_on_the_culprit_through_edits_data();
    void the_highlight_stays_on_the_culprit_through_edits();
    void a_whole_check_works_by_keyboard_alone();
    void ctrl_tab_moves_the_focus_from_every_widget_data();
    void ctrl_tab_moves_the_focus_from_every_widget();
    void screen_readers_get_names_roles_and_the_report();
    void screen_readers_meet_a_window_whose_button_controls_the_result_area();
    void screen_readers_are_told_where_the_culprit_is_data();
    void screen_readers_are_told_where_the_culprit_is();

private:
    void check() { QTest::mouseClick(button, Qt::LeftButton); }
    // Replaces the whole text of area with text, through the clipboard and the keyboard.
    static void paste(QPlainTextEdit *area, const QString &text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
    }

    QPalette original_palette; // the platform's, put back after each test
    std::unique_ptr<CheckerWindow> window;
    QPlainTextEdit *entry = nullptr;
    QPushButton *button = nullptr;
    QPlainTextEdit *output = nullptr;
};

void CheckerWindowTest::init()
{
    window = std::make_unique<CheckerWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    entry = window->findChild<QPlainTextEdit *>(QStringLiteral("entry"));
    button = window->findChild<QPushButton *>(QStringLiteral("submit_button"));
    output = window->findChild<QPlainTextEdit *>(QStringLiteral("output"));
    QVERIFY(entry && button && output);
}

void CheckerWindowTest::cleanup()
{
    window.reset();
    QApplication::setPalette(original_palette);
}

// The variants in CMakeLists.txt name the system's monospace font and its size in EXPECTED_FONT,
// "Fira Code 13px" for instance: a variant whose font is not installed would test another.
void CheckerWindowTest::runs_in_the_font_and_size_its_variant_names()
{
    const QString expected = qEnvironmentVariable("EXPECTED_FONT");
    if (expected.isEmpty())
        QSKIP("this run names no font");
    const QFontInfo shown(entry->font());
    QCOMPARE(shown.family() + u' ' + QString::number(shown.pixelSize()) + QStringLiteral("px"),
             expected);
}

void CheckerWindowTest::is_titled_parentheses_checker()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Parentheses checker"));
    QCOMPARE(button->text(), QStringLiteral("Check"));
    QVERIFY(text_of(*entry).isEmpty());
    QVERIFY(text_of(*output).isEmpty());
    QVERIFY(!output->isReadOnly());
}

void CheckerWindowTest::areas_hold_their_size_in_characters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("lines");
    QTest::newRow("input") << QStringLiteral("entry") << 80 << 6;
    QTest::newRow("result") << QStringLiteral("output") << 81 << 7;
}

// Typing columns x lines characters fills the area exactly, in view; one more starts a new line.
void CheckerWindowTest::areas_hold_their_size_in_characters()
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

void CheckerWindowTest::a_full_line_of_any_character_stays_on_one_line_data()
{
    areas_hold_their_size_in_characters_data();
}

// Line breaking counts how far the last glyph reaches past its advance: "W" and "_" in DejaVu Sans
// Mono, and further beyond Latin-1 (box drawing, arrows, letters with marks, and a font's
// contextual forms of "=", "-" and their pairs). A full line of them stays on one line, and one
// character more wraps. Characters that the font lacks, or has at another width, take another
// width and cannot fill a line exactly, nor can a proportional font's narrow letters. Not the
// space: the toolkit never breaks a run of spaces, which hangs at the right edge.
void CheckerWindowTest::a_full_line_of_any_character_stays_on_one_line()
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

void CheckerWindowTest::every_scroll_position_shows_whole_lines_and_nothing_of_others_data()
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

namespace {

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

// Scrolled anywhere, an area shows exactly its lines whole, from its top edge, and not a pixel of
// the line above or below: at its top, at its end (where a long report is shown), and wherever
// the mouse wheel turns it.
void CheckerWindowTest::every_scroll_position_shows_whole_lines_and_nothing_of_others()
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

void CheckerWindowTest::stacks_input_button_and_result_centred_at_the_top()
{
    const auto check_stack = [&] {
        QCOMPARE(entry->y(), 5);
        QCOMPARE(button->y(), entry->geometry().bottom() + 1 + 5);
        QCOMPARE(output->y(), button->geometry().bottom() + 1 + 5);
        for (const QWidget *w : {static_cast<QWidget *>(entry), static_cast<QWidget *>(button),
                                 static_cast<QWidget *>(output)})
            QVERIFY(qAbs(w->x() - (window->width() - w->x() - w->width())) <= 1);
    };
    check_stack();
    QCOMPARE(window->height(), output->geometry().bottom() + 1 + 5);
    QCOMPARE(window->width(), output->width());
    QCOMPARE(button->size(), button->sizeHint());

    const QSize sizes[] = {entry->size(), button->size(), output->size()};
    window->resize(window->width() + 300, window->height() + 200);
    QTRY_COMPARE(window->width(), output->width() + 300);
    check_stack();
    QCOMPARE(entry->size(), sizes[0]);
    QCOMPARE(button->size(), sizes[1]);
    QCOMPARE(output->size(), sizes[2]);
}

void CheckerWindowTest::untouched_input_reads_as_empty()
{
    check();
    QCOMPARE(text_of(*output), QStringLiteral("Please enter some text."));
}

void CheckerWindowTest::a_single_return_is_checked_as_a_line_break()
{
    QTest::keyClick(entry, Qt::Key_Return);
    check();
    QCOMPARE(text_of(*entry), QStringLiteral("\n"));
    QCOMPARE(text_of(*output), QStringLiteral("Parents are balanced"));
}

void CheckerWindowTest::return_inserts_a_line_break_and_runs_no_check()
{
    QTest::keyClicks(entry, QStringLiteral("("));
    QTest::keyClick(entry, Qt::Key_Return);
    QTest::keyClick(entry, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(entry, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(entry, QStringLiteral("x"));
    QCOMPARE(text_of(*entry), QStringLiteral("(\n\n\nx"));
    QVERIFY(text_of(*output).isEmpty());

    check();
    QCOMPARE(text_of(*output), QStringLiteral("(\nMissing right parenthesis"));
}

void CheckerWindowTest::a_missing_left_report_spans_three_lines()
{
    QTest::keyClicks(entry, QStringLiteral("x"));
    QTest::keyClick(entry, Qt::Key_Return);
    QTest::keyClicks(entry, QStringLiteral(")"));
    check();
    QCOMPARE(text_of(*output), QStringLiteral("x\n)\nMissing left parenthesis"));
    QCOMPARE(output->document()->blockCount(), 3);
    QCOMPARE(text_of(*entry), QStringLiteral("x\n)"));
}

void CheckerWindowTest::a_second_check_replaces_an_edited_report()
{
    QTest::keyClicks(entry, QStringLiteral("(a"));
    check();
    QCOMPARE(text_of(*output), QStringLiteral("(\nMissing right parenthesis"));

    QTest::mouseClick(output->viewport(), Qt::LeftButton);
    QTest::keyClicks(output, QStringLiteral("typed here"));
    QTest::keyClick(output, Qt::Key_Return);
    QTest::keyClicks(entry, QStringLiteral(")"));
    check();
    QCOMPARE(text_of(*output), QStringLiteral("Parents are balanced"));
    QCOMPARE(text_of(*entry), QStringLiteral("(a)"));
}

void CheckerWindowTest::undo_never_brings_back_what_a_check_replaced()
{
    QTest::keyClicks(entry, QStringLiteral("(a"));
    check();
    QTest::mouseClick(output->viewport(), Qt::LeftButton);
    QTest::keyClicks(output, QStringLiteral("typed here"));
    QTest::keyClicks(entry, QStringLiteral(")"));
    check();
    QTest::keySequence(output, QKeySequence(QKeySequence::Undo));
    QCOMPARE(text_of(*output), QStringLiteral("Parents are balanced"));
    QVERIFY(!output->document()->isUndoAvailable());
}

void CheckerWindowTest::the_report_keeps_a_no_break_space()
{
    const QString typed = QStringLiteral("a\u00a0b\t(");
    QTest::keyClicks(entry, typed);
    check();
    QCOMPARE(text_of(*entry), typed);
    QCOMPARE(text_of(*output), typed + QStringLiteral("\nMissing right parenthesis"));
}

void CheckerWindowTest::closing_the_window_ends_run()
{
    window.reset();
    bool closed = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == QStringLiteral("Parentheses checker"))
                closed = w->close();
        }
    });
    QTimer::singleShot(10'000, qApp, &QCoreApplication::quit); // so that a failure cannot hang
    run();
    QVERIFY(closed);
}

namespace {

bool monospaced(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(u'i') == metrics.horizontalAdvance(u'W');
}

std::u16string_view view_of(const QString &text)
{
    return {QStringView(text).utf16(), std::size_t(text.size())};
}

} // namespace

// Also where the system's fixed-width font is missing or proportional (see CMakeLists.txt).
void CheckerWindowTest::text_areas_use_a_monospaced_font_where_one_is_installed()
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

void CheckerWindowTest::pasted_text_is_reported_character_for_character_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("held"); // what the input area holds once it is pasted
    const auto row = [](const char *name, const QString &pasted, const QString &held) {
        QTest::newRow(name) << pasted << held;
    };
    row("NUL", QStringLiteral("a\0b\0)"), QStringLiteral("a\0b\0)"));
    row("tab", QStringLiteral("a\tb\t("), QStringLiteral("a\tb\t("));
    row("no-break space", QStringLiteral("a\u00a0b)"), QStringLiteral("a\u00a0b)"));
    row("line separator", QStringLiteral("a\u2028b)"), QStringLiteral("a\nb)"));
    row("paragraph separator", QStringLiteral("a\u2029b)"), QStringLiteral("a\nb)"));
    row("Windows line ends", QStringLiteral("a\r\nb\r\n)"), QStringLiteral("a\nb\n)"));
    row("old Mac line ends", QStringLiteral("a\rb\r)"), QStringLiteral("a\nb\n)"));
    row("emoji before the culprit", QStringLiteral("x \U0001F600)"),
        QStringLiteral("x \U0001F600)"));
    row("combining mark before the culprit", QStringLiteral("e\u0301(x"),
        QStringLiteral("e\u0301(x"));
    row("right-to-left", QStringLiteral("\u05e9\u05dc\u05d5\u05dd (\u05e2\u05d5\u05dc\u05dd"),
        QStringLiteral("\u05e9\u05dc\u05d5\u05dd (\u05e2\u05d5\u05dc\u05dd"));
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b)");
    row("lone surrogate", lone, lone);
    row("only line breaks", QStringLiteral("\n\n\n"), QStringLiteral("\n\n\n"));
    row("culprit first", QStringLiteral(")abc"), QStringLiteral(")abc"));
    row("culprit last", QStringLiteral("abc("), QStringLiteral("abc("));
}

// The report's prefix is what the input area holds, up to and including the culprit; where the
// toolkit changes a pasted character (line ends become line breaks), it is what the area holds.
void CheckerWindowTest::pasted_text_is_reported_character_for_character()
{
    QFETCH(QString, pasted);
    QFETCH(QString, held);
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text_of(*entry), held);
    check();
    const std::u16string expected = reference::checkline(view_of(held));
    QCOMPARE(text_of(*output), QString::fromStdU16String(expected));
    QCOMPARE(text_of(*entry), held);
}

void CheckerWindowTest::a_long_report_shows_its_end_with_the_culprit_highlighted_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("culprit");
    QString lines;
    for (int i = 1; i <= 50; ++i)
        lines += QStringLiteral("line %1 (of fifty)\n").arg(i);
    QTest::newRow("missing left at the end") << lines + QStringLiteral(")") << int(lines.size());
    const int half = int(lines.indexOf(QStringLiteral("line 26")));
    QTest::newRow("missing left half-way")
        << lines.left(half) + QStringLiteral(")") + lines.mid(half) << half;
    QTest::newRow("missing right near the end")
        << lines + QStringLiteral("(last") << int(lines.size());
}

void CheckerWindowTest::a_long_report_shows_its_end_with_the_culprit_highlighted()
{
    QFETCH(QString, pasted);
    QFETCH(int, culprit);
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    check();

    const QString report = QString::fromStdU16String(reference::checkline(view_of(pasted)));
    QCOMPARE(text_of(*output), report);
    QVERIFY(output->document()->blockCount() > 7);
    // Scrolled down, the last line (the message) and the line of the culprit are in view.
    QVERIFY(output->verticalScrollBar()->value() > 0);
    QTextCursor at(output->document());
    for (const int position : {culprit, int(report.size())}) {
        at.setPosition(position);
        const QRect place = output->cursorRect(at);
        QVERIFY(place.top() >= 0 && place.bottom() < output->viewport()->height());
    }
    QCOMPARE(output->textCursor().position(), report.size()); // the text cursor is there too
    const QList<QTextEdit::ExtraSelection> highlight = output->extraSelections();
    QCOMPARE(highlight.size(), 1);
    QCOMPARE(highlight[0].cursor.selectionStart(), culprit);
    QCOMPARE(highlight[0].cursor.selectedText(), pasted.mid(culprit, 1));
    QVERIFY(highlight[0].format.background() != output->palette().brush(QPalette::Highlight));
}

void CheckerWindowTest::a_short_report_after_a_long_one_shows_from_its_start()
{
    paste(entry, QStringLiteral("line (of many)\n").repeated(50) + QStringLiteral(")"));
    check();
    QVERIFY(output->verticalScrollBar()->value() > 0);

    paste(entry, QStringLiteral("short ("));
    check();
    QCOMPARE(text_of(*output), QStringLiteral("short (\nMissing right parenthesis"));
    QCOMPARE(output->verticalScrollBar()->value(), 0);
    QCOMPARE(output->cursorRect(QTextCursor(output->document())).top(),
             int(output->document()->documentMargin()));
}

void CheckerWindowTest::the_culprits_mark_is_readable_and_unlike_a_selection_in_any_palette_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("the platform's") << QApplication::palette();
    const auto palette = [](QColor window, QColor base, QColor text, QColor highlight,
                            QColor highlighted_text) {
        QPalette colours(text, window); // window text and button colours from these
        colours.setColor(QPalette::Base, base);
        colours.setColor(QPalette::Text, text);
        colours.setColor(QPalette::Highlight, highlight);
        colours.setColor(QPalette::HighlightedText, highlighted_text);
        return colours;
    };
    QTest::newRow("dark") << palette(QColor(0x35, 0x35, 0x35), QColor(0x1e, 0x1e, 0x1e),
                                     QColor(0xee, 0xee, 0xec), QColor(0x35, 0x84, 0xe4), Qt::white);
    QTest::newRow("high contrast, dark")
        << palette(Qt::black, Qt::black, Qt::white, QColor(0x1a, 0xeb, 0xff), Qt::black);
    QTest::newRow("high contrast, light")
        << palette(Qt::white, Qt::white, Qt::black, QColor(0x00, 0x00, 0x80), Qt::white);
    QTest::newRow("text barely readable on its base") << palette(
        Qt::gray, QColor(0x80, 0x80, 0x80), QColor(0xa0, 0xa0, 0xa0), Qt::darkBlue, Qt::white);
}

namespace {

// WCAG 2's contrast ratio of two colours, from their relative luminance.
qreal contrast_ratio(const QColor &one, const QColor &other)
{
    const auto luminance = [](const QColor &colour) {
        qreal sum = 0;
        const qreal weights[] = {0.2126, 0.7152, 0.0722};
        const float channels[] = {colour.redF(), colour.greenF(), colour.blueF()};
        for (int i = 0; i < 3; ++i) {
            const qreal c = channels[i];
            sum += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const qreal a = luminance(one) + 0.05;
    const qreal b = luminance(other) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

} // namespace

// The culprit reads at 4.5:1 at least (what WCAG asks of text) on its mark, which a selection
// (double-click a word) never looks like: in the colours of the platform, of a dark desktop, of
// high-contrast ones, and of one whose text barely reads on its base; checked in them, and marked
// before the desktop changed to them.
void CheckerWindowTest::the_culprits_mark_is_readable_and_unlike_a_selection_in_any_palette()
{
    QFETCH(QPalette, palette);
    const auto check_mark = [&] {
        const QList<QTextEdit::ExtraSelection> highlight = output->extraSelections();
        QCOMPARE(highlight.size(), 1);
        QCOMPARE(highlight[0].cursor.selectedText(), QStringLiteral("("));
        const QTextCharFormat &mark = highlight[0].format;
        const qreal contrast = contrast_ratio(mark.foreground().color(), mark.background().color());
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
        QVERIFY(mark.background().color() != palette.color(QPalette::Highlight));
        // A warm tint of the area's own background: no bluer, and no less red.
        const QColor base = palette.color(QPalette::Base);
        QVERIFY(mark.background().color() != base);
        QVERIFY(mark.background().color().red() >= base.red());
        QVERIFY(mark.background().color().blue() <= base.blue());
        QVERIFY(mark.fontUnderline() || mark.fontWeight() > QFont::Normal);
    };
    // Marked in the platform's colours, then the desktop's colours change under it.
    QTest::keyClicks(entry, QStringLiteral("word (word"));
    check();
    QApplication::setPalette(palette);
    // The widgets take the new palette as a desktop's change of colours reaches them: in events.
    QTRY_COMPARE(output->palette().color(QPalette::Highlight), palette.color(QPalette::Highlight));
    check_mark();
    check();
    check_mark();
}

void CheckerWindowTest::the_highlight_goes_with_the_next_check_and_typed_text_stays_plain()
{
    QTest::keyClicks(entry, QStringLiteral("a(b"));
    check();
    QCOMPARE(output->extraSelections().size(), 1);

    // Typed right after the culprit, and right before it.
    QTextCursor cursor = output->textCursor();
    cursor.setPosition(2);
    output->setTextCursor(cursor);
    QTest::keyClicks(output, QStringLiteral("xy"));
    cursor.setPosition(1);
    output->setTextCursor(cursor);
    QTest::keyClicks(output, QStringLiteral("z"));
    QCOMPARE(text_of(*output), QStringLiteral("az(xy\nMissing right parenthesis"));
    const QTextCursor highlighted = output->extraSelections().value(0).cursor;
    QCOMPARE(highlighted.selectedText(), QStringLiteral("("));
    QCOMPARE(highlighted.selectionStart(), 2);

    QTest::keyClicks(entry, QStringLiteral(")"));
    check();
    QCOMPARE(text_of(*output), QStringLiteral("Parents are balanced"));
    QVERIFY(output->extraSelections().isEmpty());
}

namespace {

// The result area's highlights, each as its start and the text it covers: "2:(" for one on the
// "(" at position 2.
QString highlighted(const QPlainTextEdit &area)
{
    QStringList marks;
    for (const QTextEdit::ExtraSelection &selection : area.extraSelections()) {
        if (selection.cursor.hasSelection())
            marks.append(QString::number(selection.cursor.selectionStart()) + u':' +
                         selection.cursor.selectedText());
    }
    return marks.join(u' ');
}

} // namespace

void CheckerWindowTest::the_highlight_stays_on_the_culprit_through_edits_data()
{
    QTest::addColumn<int>("at");       // where the edit starts; -1 selects all
    QTest::addColumn<int>("selected"); // characters from there, leftwards if negative
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("after_undo");
    const QString none;
    const QString culprit = QStringLiteral("2:(");
    // The report is "ab(", a line break and the message: the culprit is the "(" at 2.
    QTest::newRow("select all, paste")
        << -1 << 0 << none << QStringLiteral("new (text)") << 0 << none << none;
    QTest::newRow("select all, type")
        << -1 << 0 << QStringLiteral("xy") << none << 0 << none << none;
    QTest::newRow("delete the culprit")
        << 2 << 0 << none << none << int(Qt::Key_Delete) << none << none;
    QTest::newRow("backspace over the culprit")
        << 3 << 0 << none << none << int(Qt::Key_Backspace) << none << none;
    QTest::newRow("type over the culprit")
        << 2 << 1 << QStringLiteral(")") << none << 0 << none << none;
    QTest::newRow("paste over the culprit and what is around it")
        << 1 << 3 << none << QStringLiteral("(") << 0 << none << none;
    QTest::newRow("type just before it")
        << 2 << 0 << QStringLiteral("xy") << none << 0 << QStringLiteral("4:(") << culprit;
    QTest::newRow("type just after it")
        << 3 << 0 << QStringLiteral("xy") << none << 0 << culprit << culprit;
    QTest::newRow("paste just before it")
        << 2 << 0 << none << QStringLiteral("p\nq") << 0 << QStringLiteral("5:(") << culprit;
    QTest::newRow("delete just before it")
        << 2 << 0 << none << none << int(Qt::Key_Backspace) << QStringLiteral("1:(") << culprit;
    // A selection made leftwards is deleted in a way whose undo leaves the highlight's start
    // behind.
    QTest::newRow("delete a selection made leftwards just before it")
        << 2 << -1 << none << none << int(Qt::Key_Delete) << QStringLiteral("1:(") << culprit;
    QTest::newRow("delete just after it")
        << 3 << 0 << none << none << int(Qt::Key_Delete) << culprit << culprit;
}

// The highlight marks the culprit and nothing else: it follows the culprit while it is there and
// is gone once it is deleted or replaced; nothing typed, pasted, undone or redone is highlighted.
void CheckerWindowTest::the_highlight_stays_on_the_culprit_through_edits()
{
    QFETCH(int, at);
    QFETCH(int, selected);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(int, key);
    QFETCH(QString, after);
    QFETCH(QString, after_undo);
    QTest::keyClicks(entry, QStringLiteral("ab(c"));
    check();
    QCOMPARE(highlighted(*output), QStringLiteral("2:("));

    QTest::mouseClick(output->viewport(), Qt::LeftButton);
    if (at < 0) {
        QTest::keyClick(output, Qt::Key_A, Qt::ControlModifier);
    } else {
        QTest::keyClick(output, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < at; ++i)
            QTest::keyClick(output, Qt::Key_Right);
        for (int i = 0; i < std::abs(selected); ++i)
            QTest::keyClick(output, selected > 0 ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier);
    }
    QTest::keyClicks(output, typed);
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(output, Qt::Key_V, Qt::ControlModifier);
    }
    if (key != 0)
        QTest::keyClick(output, Qt::Key(key));
    const QString edited = text_of(*output);
    QVERIFY(edited != QStringLiteral("ab(\nMissing right parenthesis"));
    QCOMPARE(highlighted(*output), after);

    QTest::keySequence(output, QKeySequence(QKeySequence::Undo));
    QCOMPARE(text_of(*output), QStringLiteral("ab(\nMissing right parenthesis"));
    QCOMPARE(highlighted(*output), after_undo);
    QTest::keySequence(output, QKeySequence(QKeySequence::Redo));
    QCOMPARE(text_of(*output), edited);
    QCOMPARE(highlighted(*output), after);
}

void CheckerWindowTest::a_whole_check_works_by_keyboard_alone()
{
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(QApplication::focusWidget(), entry);
    const auto type = [](const QString &text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
    };
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };

    type(QStringLiteral("(a"));
    press(Qt::Key_Tab); // a tab is text to check
    press(Qt::Key_Return);
    QCOMPARE(text_of(*entry), QStringLiteral("(a\t\n"));
    QVERIFY(text_of(*output).isEmpty());

    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), button);
    press(Qt::Key_Space);
    QCOMPARE(text_of(*output), QStringLiteral("(\nMissing right parenthesis"));

    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), output);
    press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), button);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), entry);
    QCOMPARE(text_of(*entry), QStringLiteral("(a\t\n"));
}

void CheckerWindowTest::ctrl_tab_moves_the_focus_from_every_widget_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");
    const QString names[] = {QStringLiteral("entry"), QStringLiteral("submit_button"),
                             QStringLiteral("output")};
    const int tab = Qt::Key_Tab;
    const int backtab = Qt::Key_Backtab;
    const int ctrl = Qt::ControlModifier;
    const int ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
    for (int i = 0; i < 3; ++i) {
        const QString &from = names[i];
        const QString &next = names[(i + 1) % 3];
        const QString &previous = names[(i + 2) % 3];
        QTest::addRow("Ctrl+Tab from %s", qPrintable(from)) << from << tab << ctrl << next;
        QTest::addRow("Ctrl+Shift+Tab from %s", qPrintable(from))
            << from << tab << ctrl_shift << previous;
        // What an X server sends for Ctrl+Shift+Tab.
        QTest::addRow("Ctrl+Shift+Backtab from %s", qPrintable(from))
            << from << backtab << ctrl_shift << previous;
    }
    QTest::newRow("Tab from the button") << names[1] << tab << 0 << names[2];
    QTest::newRow("Shift+Tab from the button")
        << names[1] << backtab << int(Qt::ShiftModifier) << names[0];
}

// One habit everywhere: Ctrl+Tab and Ctrl+Shift+Tab move the focus and type nothing.
void CheckerWindowTest::ctrl_tab_moves_the_focus_from_every_widget()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *start = window->findChild<QWidget *>(from);
    start->setFocus();
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(start, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget(), window->findChild<QWidget *>(to));
    QVERIFY(text_of(*entry).isEmpty());
    QVERIFY(text_of(*output).isEmpty());
}

void CheckerWindowTest::screen_readers_get_names_roles_and_the_report()
{
    QTest::keyClicks(entry, QStringLiteral("x)"));
    check();
    QAccessibleInterface *input = QAccessible::queryAccessibleInterface(entry);
    QAccessibleInterface *result = QAccessible::queryAccessibleInterface(output);
    QAccessibleInterface *push = QAccessible::queryAccessibleInterface(button);
    QVERIFY(input && result && push);
    QCOMPARE(input->role(), QAccessible::EditableText);
    QCOMPARE(input->text(QAccessible::Name), QStringLiteral("Text to check"));
    QVERIFY(!input->text(QAccessible::Description).isEmpty());
    QCOMPARE(result->role(), QAccessible::EditableText);
    QCOMPARE(result->text(QAccessible::Name), QStringLiteral("Check result"));
    QVERIFY(!result->text(QAccessible::Description).isEmpty());
    QCOMPARE(push->role(), QAccessible::Button);
    QCOMPARE(push->text(QAccessible::Name), QStringLiteral("Check"));

    QAccessibleTextInterface *text = result->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("x)\nMissing left parenthesis"));
}

void CheckerWindowTest::screen_readers_meet_a_window_whose_button_controls_the_result_area()
{
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(window.get());
    QVERIFY(frame);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Parentheses checker"));

    QAccessibleInterface *push = QAccessible::queryAccessibleInterface(button);
    QAccessibleInterface *result = QAccessible::queryAccessibleInterface(output);
    const auto controlled = push->relations(QAccessible::Controlled);
    QCOMPARE(controlled.size(), 1);
    QCOMPARE(controlled[0].first, result);
    for (QWidget *w : window->findChildren<QWidget *>()) {
        for (const auto &relation : QAccessible::queryAccessibleInterface(w)->relations())
            QVERIFY2(relation.first != frame, qPrintable(w->objectName()));
    }
}

void CheckerWindowTest::screen_readers_are_told_where_the_culprit_is_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("place"); // empty: no parenthesis is at fault
    QTest::newRow("first character") << QStringLiteral(")") << QStringLiteral("line 1, column 1");
    QTest::newRow("start of a later line")
        << QStringLiteral("x\n\n)") << QStringLiteral("line 3, column 1");
    QTest::newRow("missing right")
        << QStringLiteral("ab\ncd(e(f)") << QStringLiteral("line 2, column 3");
    QTest::newRow("after an emoji, one character")
        << QStringLiteral("x \U0001F600)") << QStringLiteral("line 1, column 4");
    QTest::newRow("after a tab") << QStringLiteral("\t(") << QStringLiteral("line 1, column 2");
    QTest::newRow("balanced") << QStringLiteral("(x)") << QString();
    QTest::newRow("empty") << QString() << QString();
}

// In the result area's description, since the report itself must stay as it is; the next check
// takes it away again.
void CheckerWindowTest::screen_readers_are_told_where_the_culprit_is()
{
    QFETCH(QString, typed);
    QFETCH(QString, place);
    const QString general = output->accessibleDescription();
    QApplication::clipboard()->setText(typed);
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    check();
    QAccessibleInterface *result = QAccessible::queryAccessibleInterface(output);
    const QString expected =
        place.isEmpty() ? general : QStringLiteral("The parenthesis at fault is on ") + place;
    QCOMPARE(result->text(QAccessible::Description), expected);
    QCOMPARE(text_of(*output),
             typed.isEmpty() ? QStringLiteral("Please enter some text.")
                             : QString::fromStdU16String(reference::checkline(view_of(typed))));

    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(entry, QStringLiteral("()"));
    check();
    QCOMPARE(result->text(QAccessible::Description), general);
}

QTEST_MAIN(CheckerWindowTest)
#include "checker_window_test.moc"
