// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The checker window used as a person uses it: real widgets, keys typed and the button clicked.
#include "balance_check.h"
#include "reference_check.h"
#include "text_area.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

// Each test drives the widgets the fixture supplies by typing, pasting and clicking, runs a check,
// and compares what the two text areas then hold with the report expected. A report is the input
// up to and including the culprit, a line break and a message; where it is not spelled out,
// reference::checkline computes it. Qt Test runs the private slots, and a slot ending in _data
// fills the rows that the slot of the same name without the ending fetches by column name. Two
// tests step outside this pattern: one calls balance::checkline directly, the other closes the
// window that run() shows.
class CheckerWindowTest : public WindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void is_titled_parentheses_checker();
    void stacks_input_button_and_result_centred_at_the_top();
    void untouched_input_reads_as_empty();
    void a_single_return_is_checked_as_a_line_break();
    void return_inserts_a_line_break_and_runs_no_check();
    void a_missing_left_report_spans_three_lines();
    void a_second_check_replaces_an_edited_report();
    void undo_never_brings_back_what_a_check_replaced();
    void the_report_keeps_a_no_break_space();
    void the_check_makes_its_report_in_the_text_it_reads();
    void closing_the_window_ends_run();
    void pasted_text_is_reported_character_for_character_data();
    void pasted_text_is_reported_character_for_character();
    void a_long_report_shows_its_end_with_the_culprit_highlighted_data();
    void a_long_report_shows_its_end_with_the_culprit_highlighted();
    void a_short_report_after_a_long_one_shows_from_its_start();
    void a_whole_check_works_by_keyboard_alone();
    void ctrl_tab_moves_the_focus_from_every_widget_data();
    void ctrl_tab_moves_the_focus_from_every_widget();
    void screen_readers_get_names_roles_and_the_report();
    void screen_readers_meet_a_window_whose_button_controls_the_result_area();
};

void CheckerWindowTest::is_titled_parentheses_checker()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Parentheses checker"));
    QCOMPARE(button->text(), QStringLiteral("Check"));
    QVERIFY(text_of(*entry).isEmpty());
    QVERIFY(text_of(*output).isEmpty());
    // The result area takes typing; the tests that edit a report before the next check depend on
    // it.
    QVERIFY(!output->isReadOnly());
}

void CheckerWindowTest::stacks_input_button_and_result_centred_at_the_top()
{
    // QRect::bottom() is the last row inside the widget, so the next one starts at bottom + 1 + 5:
    // a widget at y 5 and 100 high has its bottom at 104, and its neighbour belongs at 110.
    // Centring compares the left margin with the right and allows one pixel, for when the space
    // left over is odd: 301 splits into 150 and 151.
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

    // Recorded before the window grows, to show that all the extra space goes to the margins and
    // none to the widgets.
    const QSize sizes[] = {entry->size(), button->size(), output->size()};
    window->resize(window->width() + 300, window->height() + 200);
    // A resize may take effect only once events are handled, so this polls. The window was exactly
    // as wide as the result area, so a gain of 300 shows as that width plus 300, provided the area
    // has not grown.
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

// One line break is text, not emptiness: the check must answer that it is balanced rather than ask
// for input.
void CheckerWindowTest::a_single_return_is_checked_as_a_line_break()
{
    QTest::keyClick(entry, Qt::Key_Return);
    check();
    QCOMPARE(text_of(*entry), QStringLiteral("\n"));
    QCOMPARE(text_of(*output), QStringLiteral("Parents are balanced"));
}

// Return, Enter on the keypad and Shift+Return must each give the same plain line break. Qt's text
// widgets by default turn Shift+Return into a line separator (U+2028), which would fail the
// comparison with three "\n".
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
    // The culprit is the first character, so the report drops the three line breaks and the x
    // after it.
    QCOMPARE(text_of(*output), QStringLiteral("(\nMissing right parenthesis"));
}

void CheckerWindowTest::a_missing_left_report_spans_three_lines()
{
    QTest::keyClicks(entry, QStringLiteral("x"));
    QTest::keyClick(entry, Qt::Key_Return);
    QTest::keyClicks(entry, QStringLiteral(")"));
    check();
    QCOMPARE(text_of(*output), QStringLiteral("x\n)\nMissing left parenthesis"));
    // The two line breaks, one from the input and one before the message, make three blocks.
    QCOMPARE(output->document()->blockCount(), 3);
    QCOMPARE(text_of(*entry), QStringLiteral("x\n)"));
}

void CheckerWindowTest::a_second_check_replaces_an_edited_report()
{
    QTest::keyClicks(entry, QStringLiteral("(a"));
    check();
    QCOMPARE(text_of(*output), QStringLiteral("(\nMissing right parenthesis"));

    // In a scrolling text widget the viewport is what receives the mouse, so the click goes there
    // rather than to the widget itself.
    QTest::mouseClick(output->viewport(), Qt::LeftButton);
    QTest::keyClicks(output, QStringLiteral("typed here"));
    QTest::keyClick(output, Qt::Key_Return);
    // The input area's text cursor still stands after "(a", so this completes the text to "(a)".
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
    // The typing above had left steps to undo in the result area. The check must discard them
    // along with the old text, so that this changes nothing and no undo is left.
    QTest::keySequence(output, QKeySequence(QKeySequence::Undo));
    QCOMPARE(text_of(*output), QStringLiteral("Parents are balanced"));
    QVERIFY(!output->document()->isUndoAvailable());
}

// QTextDocument::toPlainText() turns U+00A0 into an ordinary space, so text read that way would
// fail here, both in the input area and in the report.
void CheckerWindowTest::the_report_keeps_a_no_break_space()
{
    const QString typed = QStringLiteral("a\u00a0b\t(");
    QTest::keyClicks(entry, typed);
    check();
    QCOMPARE(text_of(*entry), typed);
    QCOMPARE(text_of(*output), typed + QStringLiteral("\nMissing right parenthesis"));
}

// What the check action hands the check, the input just read, becomes the report in its own
// buffer, whatever the culprit: a huge input is not copied again. A text still shared elsewhere
// is left as it was.
void CheckerWindowTest::the_check_makes_its_report_in_the_text_it_reads()
{
    const QString message = QStringLiteral("\nMissing left parenthesis");
    // The first, a middle and the last character of the 10,000.
    for (const qsizetype culprit : {qsizetype(0), qsizetype(5'000), qsizetype(9'999)}) {
        QString read(10'000, u'x');
        // Room for the longest report: the message has 25 characters, so a culprit at 9,999 gives
        // 10,025. Without the reserve, appending could move the text to another buffer and the
        // address comparison below would fail.
        read.reserve(read.size() + message.size());
        read[culprit] = u')';
        const QString expected = read.left(culprit + 1) + message;
        {
            // While this second reference exists the buffer is shared, and the check has to work
            // on a copy. The inner scope ends it, so that read is the sole owner again before it
            // is moved.
            const QString shared = read;
            QCOMPARE(balance::checkline(shared), expected);
            QCOMPARE(shared, read);
        }

        // Taken before the move, after which read no longer has to hold this buffer.
        const QChar *buffer = read.constData();
        const QString report = balance::checkline(std::move(read));
        QCOMPARE(report, expected);
        QCOMPARE(report.constData(), buffer);
    }
}

// Closes the window from inside run(), which blocks until its event loop ends; that the test gets
// past the call is part of what it shows.
void CheckerWindowTest::closing_the_window_ends_run()
{
    // The fixture's window has to go first: it could match the search by title below in place of
    // the one run() shows.
    window.reset();
    bool closed = false;
    // A timer of 0 ms fires only once an event loop is running, which here means within run().
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == QStringLiteral("Parentheses checker"))
                closed = w->close();
        }
    });
    QTimer::singleShot(10'000, qApp, &QCoreApplication::quit); // so that a failure cannot hang
    run();
    // Stays false if no visible window had the title or if the window refused to close.
    QVERIFY(closed);
}

void CheckerWindowTest::pasted_text_is_reported_character_for_character_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("held"); // what the input area holds once it is pasted
    const auto row = [](const char *name, const QString &pasted, const QString &held) {
        QTest::newRow(name) << pasted << held;
    };
    // QStringLiteral takes its length from the literal, so the embedded NULs count and the text is
    // five characters long.
    row("NUL", QStringLiteral("a\0b\0)"), QStringLiteral("a\0b\0)"));
    row("tab", QStringLiteral("a\tb\t("), QStringLiteral("a\tb\t("));
    row("no-break space", QStringLiteral("a\u00a0b)"), QStringLiteral("a\u00a0b)"));
    // Not a line break of the area's, though the area shows it as one: it stays what it is.
    row("line separator", QStringLiteral("a\u2028b)"), QStringLiteral("a\u2028b)"));
    row("paragraph separator", QStringLiteral("a\u2029b)"), QStringLiteral("a\nb)"));
    // Each pair of \r\n must become one line break, not two.
    row("Windows line ends", QStringLiteral("a\r\nb\r\n)"), QStringLiteral("a\nb\n)"));
    row("old Mac line ends", QStringLiteral("a\rb\r)"), QStringLiteral("a\nb\n)"));
    // The emoji takes two UTF-16 units, which puts the culprit at index 4; cutting by visible
    // characters would lose it.
    row("emoji before the culprit", QStringLiteral("x \U0001F600)"),
        QStringLiteral("x \U0001F600)"));
    // The accent must stay a unit of its own: composing it with the e would change the text and
    // shift the culprit from index 2.
    row("combining mark before the culprit", QStringLiteral("e\u0301(x"),
        QStringLiteral("e\u0301(x"));
    // The report is cut in the order the text is stored, not as it is displayed: four letters and
    // a space come before the parenthesis at index 5.
    row("right-to-left", QStringLiteral("\u05e9\u05dc\u05d5\u05dd (\u05e2\u05d5\u05dc\u05dd"),
        QStringLiteral("\u05e9\u05dc\u05d5\u05dd (\u05e2\u05d5\u05dc\u05dd"));
    // Put together from parts because a string literal cannot name a lone surrogate.
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b)");
    row("lone surrogate", lone, lone);
    row("only line breaks", QStringLiteral("\n\n\n"), QStringLiteral("\n\n\n"));
    row("culprit first", QStringLiteral(")abc"), QStringLiteral(")abc"));
    row("culprit last", QStringLiteral("abc("), QStringLiteral("abc("));
}

// The report's prefix is what the input area holds, up to and including the culprit; where the
// toolkit changes a pasted character (line ends become its line breaks), it is what the area holds.
void CheckerWindowTest::pasted_text_is_reported_character_for_character()
{
    QFETCH(QString, pasted);
    QFETCH(QString, held);
    paste(entry, pasted);
    // Compared before the check, so that a change made by pasting is not mistaken for one made by
    // the check.
    QCOMPARE(text_of(*entry), held);
    check();
    const std::u16string expected = reference::checkline(balance::code_units(held));
    QCOMPARE(text_of(*output), QString::fromStdU16String(expected));
    QCOMPARE(text_of(*entry), held);
}

void CheckerWindowTest::a_long_report_shows_its_end_with_the_culprit_highlighted_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("culprit");
    QString lines;
    // Every line is balanced in itself, so the parenthesis added in each row below is the only
    // culprit.
    for (int i = 1; i <= 50; ++i)
        lines += QStringLiteral("line %1 (of fifty)\n").arg(i);
    QTest::newRow("missing left at the end") << lines + QStringLiteral(")") << int(lines.size());
    const int half = int(lines.indexOf(QStringLiteral("line 26")));
    // The 25 lines after the culprit are not part of the report, which ends with the message right
    // after it.
    QTest::newRow("missing left half-way")
        << lines.left(half) + QStringLiteral(")") + lines.mid(half) << half;
    QTest::newRow("missing right near the end")
        << lines + QStringLiteral("(last") << int(lines.size());
}

void CheckerWindowTest::a_long_report_shows_its_end_with_the_culprit_highlighted()
{
    QFETCH(QString, pasted);
    QFETCH(int, culprit);
    paste(entry, pasted);
    check();

    const QString report =
        QString::fromStdU16String(reference::checkline(balance::code_units(pasted)));
    QCOMPARE(text_of(*output), report);
    QVERIFY(output->document()->blockCount() > 7);
    // Scrolled down, the last line (the message) and the line of the culprit are in view.
    QVERIFY(output->verticalScrollBar()->value() > 0);
    QTextCursor at(output->document());
    // The second position is the end of the message. cursorRect() is relative to the viewport, so
    // a top of at least 0 and a bottom above its height mean that the line is wholly in view.
    for (const int position : {culprit, int(report.size())}) {
        at.setPosition(position);
        const QRect place = output->cursorRect(at);
        QVERIFY(place.top() >= 0 && place.bottom() < output->viewport()->height());
    }
    QCOMPARE(output->textCursor().position(), report.size()); // the text cursor is there too
    // The mark is an extra selection, separate from the text cursor, which has to stay at the end.
    // It must cover the culprit alone and differ from the palette's selection colour, or it would
    // look like text the user had selected.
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
    // Confirms that the area is scrolled down; otherwise finding it at 0 later would show nothing.
    QVERIFY(output->verticalScrollBar()->value() > 0);

    paste(entry, QStringLiteral("short ("));
    check();
    QCOMPARE(text_of(*output), QStringLiteral("short (\nMissing right parenthesis"));
    QCOMPARE(output->verticalScrollBar()->value(), 0);
    // The scroll bar of a QPlainTextEdit counts lines, so the first line's place is also checked
    // in pixels: directly below the document's margin.
    QCOMPARE(output->cursorRect(QTextCursor(output->document())).top(),
             int(output->document()->documentMargin()));
}

void CheckerWindowTest::a_whole_check_works_by_keyboard_alone()
{
    // No widget has the focus until the window is active, and the helpers below send their keys to
    // whichever has it.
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

    // Plain Tab is text in the input area, so leaving it takes Ctrl+Tab.
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), button);
    press(Qt::Key_Space);
    QCOMPARE(text_of(*output), QStringLiteral("(\nMissing right parenthesis"));

    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), output);
    press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), button);
    // Qt reports Shift+Tab as the key Backtab with Shift held.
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
    // The object names in tab order; the test finds the widgets by them.
    const QString names[] = {QStringLiteral("entry"), QStringLiteral("submit_button"),
                             QStringLiteral("output")};
    const int tab = Qt::Key_Tab;
    const int backtab = Qt::Key_Backtab;
    const int ctrl = Qt::ControlModifier;
    const int ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
    for (int i = 0; i < 3; ++i) {
        const QString &from = names[i];
        const QString &next = names[(i + 1) % 3];
        // Two steps forward in a ring of three is one step back: from entry (0) it gives output
        // (2).
        const QString &previous = names[(i + 2) % 3];
        QTest::addRow("Ctrl+Tab from %s", qPrintable(from)) << from << tab << ctrl << next;
        QTest::addRow("Ctrl+Shift+Tab from %s", qPrintable(from))
            << from << tab << ctrl_shift << previous;
        // What an X server sends for Ctrl+Shift+Tab.
        QTest::addRow("Ctrl+Shift+Backtab from %s", qPrintable(from))
            << from << backtab << ctrl_shift << previous;
    }
    // Plain Tab is tried from the button only, since a text area may take it as text.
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
    // A key that moved the focus but also left a tab behind would show up here.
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
    // Only the presence of a description is required, while the names are fixed word for word.
    QVERIFY(!input->text(QAccessible::Description).isEmpty());
    QCOMPARE(result->role(), QAccessible::EditableText);
    QCOMPARE(result->text(QAccessible::Name), QStringLiteral("Check result"));
    QVERIFY(!result->text(QAccessible::Description).isEmpty());
    QCOMPARE(push->role(), QAccessible::Button);
    QCOMPARE(push->text(QAccessible::Name), QStringLiteral("Check"));

    QAccessibleTextInterface *text = result->textInterface();
    QVERIFY(text);
    // Reads the report through the text interface, as a screen reader does, from the first
    // character to the last.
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
    // The relation names what the other object is to the button: the result area is controlled by
    // it.
    const auto controlled = push->relations(QAccessible::Controlled);
    QCOMPARE(controlled.size(), 1);
    QCOMPARE(controlled[0].first, result);
    // No widget may name the window itself as a related object, whatever the relation; a failure
    // prints the name of the widget that does.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        for (const auto &relation : QAccessible::queryAccessibleInterface(w)->relations())
            QVERIFY2(relation.first != frame, qPrintable(w->objectName()));
    }
}

QTEST_MAIN(CheckerWindowTest)
#include "checker_window_test.moc"
