// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The culprit's mark in the result area: readable and unlike a selection in any palette, gone
// with the next check, kept on the culprit through edits, and told to screen readers in words.
#include "balance_check.h"
#include "reference_check.h"
#include "text_area.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCharFormat>
#include <algorithm>
#include <cmath>
#include <cstdlib>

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

class CulpritMarkTest : public WindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void the_culprits_mark_is_readable_and_unlike_a_selection_in_any_palette_data();
    void the_culprits_mark_is_readable_and_unlike_a_selection_in_any_palette();
    void the_highlight_goes_with_the_next_check_and_typed_text_stays_plain();
    void the_highlight_stays_on_the_culprit_through_edits_data();
    void the_highlight_stays_on_the_culprit_through_edits();
    void deleting_most_of_a_long_report_at_once_takes_the_highlight_away();
    void screen_readers_are_told_where_the_culprit_is_data();
    void screen_readers_are_told_where_the_culprit_is();
    void the_place_in_words_follows_the_culprit_through_edits();
};

void CulpritMarkTest::the_culprits_mark_is_readable_and_unlike_a_selection_in_any_palette_data()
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

// The culprit reads at 4.5:1 at least (what WCAG asks of text) on its mark, which a selection
// (double-click a word) never looks like: in the colours of the platform, of a dark desktop, of
// high-contrast ones, and of one whose text barely reads on its base; checked in them, and marked
// before the desktop changed to them.
void CulpritMarkTest::the_culprits_mark_is_readable_and_unlike_a_selection_in_any_palette()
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

void CulpritMarkTest::the_highlight_goes_with_the_next_check_and_typed_text_stays_plain()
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

void CulpritMarkTest::the_highlight_stays_on_the_culprit_through_edits_data()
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
void CulpritMarkTest::the_highlight_stays_on_the_culprit_through_edits()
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

// A report of many wrapped lines, nearly all of it deleted at once with the culprit: the highlight
// must be kept from the layout of the edited text, not the one that the edit has just made stale
// (AddressSanitizer reports that read).
void CulpritMarkTest::deleting_most_of_a_long_report_at_once_takes_the_highlight_away()
{
    paste(entry, QString(200'000, u'a') + u')');
    check();
    QCOMPARE(highlighted(*output), QStringLiteral("200000:)"));
    QTest::keyClick(output, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(output, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(output, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(output, Qt::Key_Backspace);
    QCOMPARE(text_of(*output), QStringLiteral("a"));
    QCOMPARE(highlighted(*output), QString());
    QTest::keySequence(output, QKeySequence(QKeySequence::Undo));
    QCOMPARE(text_of(*output).size(), 200'001 + 1 + 24);
    QCOMPARE(highlighted(*output), QString()); // gone for good with the culprit, as in short ones
}

void CulpritMarkTest::screen_readers_are_told_where_the_culprit_is_data()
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
    QTest::newRow("after a tab, at the next tab stop")
        << QStringLiteral("\t(") << QStringLiteral("line 1, column 9");
    QTest::newRow("after a tab that follows text")
        << QStringLiteral("abc\t\t(") << QStringLiteral("line 1, column 17");
    QTest::newRow("after a line separator, which is no line break")
        << QStringLiteral("x\u2028y)z") << QStringLiteral("line 1, column 4");
    QTest::newRow("balanced") << QStringLiteral("(x)") << QString();
    QTest::newRow("empty") << QString() << QString();
}

// In the result area's description, since the report itself must stay as it is; the next check
// takes it away again.
void CulpritMarkTest::screen_readers_are_told_where_the_culprit_is()
{
    QFETCH(QString, typed);
    QFETCH(QString, place);
    const QString general = output->accessibleDescription();
    paste(entry, typed);
    check();
    QAccessibleInterface *result = QAccessible::queryAccessibleInterface(output);
    const QString expected =
        place.isEmpty() ? general : QStringLiteral("The parenthesis at fault is on ") + place;
    QCOMPARE(result->text(QAccessible::Description), expected);
    QCOMPARE(text_of(*output),
             typed.isEmpty()
                 ? QStringLiteral("Please enter some text.")
                 : QString::fromStdU16String(reference::checkline(balance::code_units(typed))));

    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(entry, QStringLiteral("()"));
    check();
    QCOMPARE(result->text(QAccessible::Description), general);
}

// Typed into, the result area's description keeps naming where the marked culprit now is, and goes
// back to the general one once the culprit is deleted.
void CulpritMarkTest::the_place_in_words_follows_the_culprit_through_edits()
{
    const QString general = output->accessibleDescription();
    QTest::keyClicks(entry, QStringLiteral("ab(c"));
    check();
    const auto place = [&] {
        return QAccessible::queryAccessibleInterface(output)->text(QAccessible::Description);
    };
    const QString at = QStringLiteral("The parenthesis at fault is on ");
    QCOMPARE(place(), at + QStringLiteral("line 1, column 3"));

    QTest::mouseClick(output->viewport(), Qt::LeftButton);
    QTest::keyClick(output, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(output, QStringLiteral("xy"));
    QCOMPARE(place(), at + QStringLiteral("line 1, column 5"));
    QTest::keyClick(output, Qt::Key_Tab);
    QCOMPARE(place(), at + QStringLiteral("line 1, column 11"));
    QTest::keyClick(output, Qt::Key_Return);
    QCOMPARE(place(), at + QStringLiteral("line 2, column 3"));
    QTest::keyClick(output, Qt::Key_End);
    QTest::keyClicks(output, QStringLiteral("after"));
    QCOMPARE(place(), at + QStringLiteral("line 2, column 3"));
    QTest::keySequence(output, QKeySequence(QKeySequence::Undo));
    QCOMPARE(place(), at + QStringLiteral("line 2, column 3"));

    QTest::keyClick(output, Qt::Key_Home);
    QTest::keyClick(output, Qt::Key_Right);
    QTest::keyClick(output, Qt::Key_Right);
    QTest::keyClick(output, Qt::Key_Delete);
    QCOMPARE(text_of(*output), QStringLiteral("xy\t\nab\nMissing right parenthesis"));
    QCOMPARE(place(), general);
}

QTEST_MAIN(CulpritMarkTest)
#include "culprit_mark_test.moc"
