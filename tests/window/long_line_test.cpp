// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Long lines and big texts in the real window: what a paste would make of the lines it touches,
// pastes and drops refused over the limit, long lines keeping their layout, and the wait cursor.
#include "busy_cursor.h"
#include "checker_window.h"
#include "line_limit.h"
#include "long_block_layout.h"
#include "text_area.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <functional>
#include <utility>

// Sends keys, pastes, drops and checks to the real window, then reads back the text, the undo
// steps, the refusal box, the block layouts and the override cursor. One test asks
// longest_line_after_insert directly, on a document without a widget; the tests of refusals then
// show the limit holding for pastes, drops and keys. Expected sizes are worked out from
// longest_line, long_block and noticeable_text, so the cases move with those constants. Several
// tests count on starting with an empty entry and no refusal box open.
class LongLineTest : public WindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void an_insertion_counts_the_lines_it_touches_data();
    void an_insertion_counts_the_lines_it_touches();
    void a_paste_over_the_limit_is_refused_and_changes_nothing_data();
    void a_paste_over_the_limit_is_refused_and_changes_nothing();
    void a_drop_over_the_limit_is_refused_and_changes_nothing();
    void no_key_makes_a_line_longer_than_the_limit();
    void long_lines_keep_their_layout_and_short_ones_do_not();
    void a_line_made_long_by_joining_two_keeps_its_layout();
    void the_wait_cursor_shows_while_a_big_paste_and_a_big_check_run();
    void a_small_check_leaves_the_cursor_alone();
    void a_key_into_a_very_long_line_shows_the_wait_cursor_and_one_elsewhere_does_not();
    void a_copy_carries_the_selection_as_plain_text_alone_data();
    void a_copy_carries_the_selection_as_plain_text_alone();

private:
    // What the override cursor was each time area's document changed.
    static QList<int> cursors_while_changing(QPlainTextEdit *area, const std::function<void()> &act)
    {
        // Filled while the edit is still running: contentsChange calls the lambda directly, so
        // each entry is the cursor at the moment of one change, which a look after act() would
        // miss. No override cursor is recorded as -1, a value no cursor shape has.
        QList<int> shapes;
        const QMetaObject::Connection watch =
            connect(area->document(), &QTextDocument::contentsChange, area, [&shapes] {
                const QCursor *cursor = QApplication::overrideCursor();
                shapes.append(cursor ? int(cursor->shape()) : -1);
            });
        act();
        // The lambda holds a reference to the local shapes, so it must be disconnected before this
        // function returns, or the next edit would write to a list that is gone.
        disconnect(watch);
        return shapes;
    }
    QMessageBox *refusal() const
    {
        // Found by object name, and null when there is none. findChild returns hidden children
        // too, so a box that is closed but not yet destroyed is still found.
        return window->findChild<QMessageBox *>(QStringLiteral("line_too_long"));
    }
};

void LongLineTest::an_insertion_counts_the_lines_it_touches_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<qsizetype>("longest");
    QTest::newRow("into nothing") << QString() << 0 << 0 << QStringLiteral("abc") << qsizetype(3);
    QTest::newRow("inside a line: both ends of it count")
        << QStringLiteral("hello world") << 5 << 5 << QStringLiteral("XY") << qsizetype(13);
    // The selected "hello" is not counted: "hi" and the remaining " world" make 2 + 6 = 8.
    QTest::newRow("over a selection, which goes")
        << QStringLiteral("hello world") << 0 << 5 << QStringLiteral("hi") << qsizetype(8);
    // Positions 2 to 6 cover "aa", the break and the first "b". What is left is "aa" before and
    // "b" after, so with "Z" the line is "aaZb", 4 characters.
    QTest::newRow("a selection across lines joins what is left of both")
        << QStringLiteral("aaaa\nbb\ncc") << 2 << 6 << QStringLiteral("Z") << qsizetype(4);
    // Gives "aX" and "YYYYb", then the untouched "cd": the longest is 5.
    QTest::newRow("lines: the first joins the start, the last the end")
        << QStringLiteral("ab\ncd") << 1 << 1 << QStringLiteral("X\nYYYY") << qsizetype(5);
    QTest::newRow("lines: one in the middle is the longest")
        << QStringLiteral("ab") << 1 << 1 << QStringLiteral("x\nmiddle line\ny") << qsizetype(11);
    // Position 25 is after the "b" of the second line, which becomes "bcd". The first line has 23
    // characters but the insertion does not touch it, so the answer is 3.
    QTest::newRow("lines of other lines untouched do not count")
        << QStringLiteral("a very long line indeed\nb") << 25 << 25 << QStringLiteral("cd")
        << qsizetype(3);
    QTest::newRow("a carriage return alone breaks a line")
        << QString() << 0 << 0 << QStringLiteral("1\r22\r333") << qsizetype(3);
    // The lines become "abx", an empty one and "y". The first is the longest, with 3.
    QTest::newRow("a carriage return and line feed are one break")
        << QStringLiteral("ab") << 2 << 2 << QStringLiteral("x\r\n\r\ny") << qsizetype(3);
    QTest::newRow("a paragraph separator breaks a line")
        << QString() << 0 << 0 << QStringLiteral("a\u2029bcd") << qsizetype(3);
    QTest::newRow("a line separator does not")
        << QString() << 0 << 0 << QStringLiteral("ab\u2028cd") << qsizetype(5);
    // The lines become "abcx" and "def", so 4. Losing the final break would give "abcxdef" and 7.
    QTest::newRow("a break at the very end leaves the end's line alone")
        << QStringLiteral("abcdef") << 3 << 3 << QStringLiteral("x\n") << qsizetype(4);
}

void LongLineTest::an_insertion_counts_the_lines_it_touches()
{
    QFETCH(QString, before);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, inserted);
    QFETCH(qsizetype, longest);
    QTextDocument document(before);
    QTextCursor cursor(&document);
    // The first call sets both anchor and position, and the second moves only the position. With
    // start equal to end nothing is selected and the text is a plain insertion.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    QCOMPARE(longest_line_after_insert(cursor, inserted), longest);
}

void LongLineTest::a_paste_over_the_limit_is_refused_and_changes_nothing_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<qsizetype>("line");
    // "keep" has 4 characters and " (this)" has 7, so the joined line has longest_line - 10 + 11,
    // one over the limit.
    QTest::newRow("a line that fits alone, but not between \"keep\" and \" (this)\"")
        << QString(longest_line - 10, u'x') << longest_line + 1;
    // Here the first line is harmless and the last one is at the limit by itself; the 7 characters
    // of " (this)" that would follow it take it over.
    QTest::newRow("a short line, then one at the limit that \" (this)\" would follow")
        << QStringLiteral("short first line\n") + QString(longest_line, u'x') << longest_line + 7;
}

// The input holds "keep (this)" with the cursor after "keep": whatever the paste would make,
// nothing of it may go in, and the clipboard keeps the text.
void LongLineTest::a_paste_over_the_limit_is_refused_and_changes_nothing()
{
    QFETCH(QString, pasted);
    QFETCH(qsizetype, line);
    QTest::keyClicks(entry, QStringLiteral("keep (this)"));
    QTest::keyClick(entry, Qt::Key_Home);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(entry, Qt::Key_Right);
    QCOMPARE(entry->textCursor().position(), 4);
    // Text that went in and was deleted again would leave the same words behind but more undo
    // steps, so the steps are compared as well as the text.
    const int undo_steps = entry->document()->availableUndoSteps();
    QApplication::clipboard()->setText(pasted);

    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(text_of(*entry), QStringLiteral("keep (this)"));
    QCOMPARE(entry->textCursor().position(), 4);
    QCOMPARE(entry->document()->availableUndoSteps(), undo_steps);
    QCOMPARE(QApplication::clipboard()->text().size(), pasted.size());
    QCOMPARE(text_of(*output), QString());
    QVERIFY(!QApplication::overrideCursor());
    // The key click has returned with the box still open, so the refusal must not wait for an
    // answer in an event loop of its own: the test would then never get here to close it.
    QMessageBox *box = refusal();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("Line too long"));
    // Both numbers are looked for as the current locale writes them, with its digit grouping: the
    // length the line would have had, and the limit.
    QVERIFY2(box->text().contains(QLocale().toString(line)) &&
                 box->text().contains(QLocale().toString(longest_line)),
             qPrintable(box->text()));
    QCOMPARE(box->icon(), QMessageBox::Warning);
    // A screen reader meets an alert, and a label in it that says it all.
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(alert->role(), QAccessible::AlertMessage);
    bool told = false;
    for (int i = 0; i < alert->childCount(); ++i)
        told = told || alert->child(i)->text(QAccessible::Name) == box->text();
    QVERIFY(told);

    QTest::keyClick(box, Qt::Key_Return);
    // Retried because the box may leave the window only once events have run. A box merely hidden
    // would still be found.
    QTRY_VERIFY(!refusal());
}

// Dropped from elsewhere at the end of a short line: refused like a paste.
void LongLineTest::a_drop_over_the_limit_is_refused_and_changes_nothing()
{
    QTest::keyClicks(entry, QStringLiteral("keep"));
    QMimeData dragged;
    // At the limit by itself, so the 4 characters of "keep" before it are what take the line over.
    dragged.setText(QString(longest_line, u'x'));

    const Dropped dropped = drop(entry, dragged);

    QVERIFY(dropped.taken);
    // IgnoreAction tells the source that nothing was moved, so a program that drags text out by
    // moving it has no cause to delete its own copy.
    QCOMPARE(dropped.action, Qt::IgnoreAction);
    QCOMPARE(text_of(*entry), QStringLiteral("keep"));
    QVERIFY(refusal() && refusal()->text().contains(QStringLiteral("not dropped")));
    QVERIFY(!QApplication::overrideCursor());
}

// No key makes a line longer than the limit. Two lines that fit, but not as one: Backspace at the
// second's start, Delete at the first's end, and any key that types over the line break between
// them (a letter, Tab, an emoji, whose first unit alone is no printable character) would join them.
// A line at the limit takes nothing more typed at its end.
void LongLineTest::no_key_makes_a_line_longer_than_the_limit()
{
    // Half the limit plus one: each line fits, but two joined exceed the limit by 1 if it is odd
    // and by 2 if it is even, even with nothing typed between them.
    const QString half(longest_line / 2 + 1, u'x');
    const int line_break = int(half.size());
    const int limit = int(longest_line);
    const QString emoji = QStringLiteral("\U0001F600");
    struct Key
    {
        // Where the selection starts, and how many characters it covers from there. At line_break
        // with 1 selected, it is the break itself that the key would replace.
        int at;
        int selected;
        Qt::Key key;
        QString text;
    };
    const QList<std::pair<QString, QList<Key>>> texts = {
        {half + u'\n' + half,
         {{line_break + 1, 0, Qt::Key_Backspace, {}},
          {line_break, 0, Qt::Key_Delete, {}},
          {line_break, 1, Qt::Key_A, QStringLiteral("a")},
          {line_break, 1, Qt::Key_Tab, QStringLiteral("\t")},
          {line_break, 1, Qt::Key_unknown, emoji}}},
        {QString(longest_line, u'x'),
         {{limit, 0, Qt::Key_A, QStringLiteral("a")},
          {limit, 0, Qt::Key_Tab, QStringLiteral("\t")},
          {limit, 0, Qt::Key_unknown, emoji}}}};
    for (const auto &[text, keys] : texts) {
        paste(entry, text);
        // Taken once for each text and compared after every key, so a change let through by one
        // key also fails the keys after it.
        const int characters = entry->document()->characterCount();
        const int undo_steps = entry->document()->availableUndoSteps();
        for (const Key &key : keys) {
            QTextCursor cursor = entry->textCursor();
            cursor.setPosition(key.at);
            cursor.setPosition(key.at + key.selected, QTextCursor::KeepAnchor);
            entry->setTextCursor(cursor);

            // The event is built by hand to give it its exact text: the emoji arrives as two
            // UTF-16 units in one key press with no key code of its own.
            QKeyEvent press(QEvent::KeyPress, key.key, Qt::NoModifier, key.text);
            QApplication::sendEvent(entry, &press);

            QCOMPARE(entry->document()->characterCount(), characters);
            // Needed beside the character count: "a" or a tab typed over the line break puts one
            // character in place of another and leaves the count as it was.
            QCOMPARE(entry->document()->availableUndoSteps(), undo_steps);
            QVERIFY2(refusal() && refusal()->text().contains(QStringLiteral("not changed")),
                     qPrintable(QStringLiteral("key %1 at %2").arg(key.key, 0, 16).arg(key.at)));
            QTest::keyClick(refusal(), Qt::Key_Return);
            // The next key must raise a box of its own, so this one has to be gone first, or
            // refusal() would find it again and pass for a key that was not refused.
            QTRY_VERIFY(!refusal());
        }
    }
}

// Many short lines around two long ones, one in the middle and one at the end of the paste.
void LongLineTest::long_lines_keep_their_layout_and_short_ones_do_not()
{
    const QString shorts = QStringLiteral("short (line)\n").repeated(20'000);
    const QString long_line(long_block + 10, u'x');
    QApplication::clipboard()->setText(shorts + long_line + u'\n' + shorts + long_line);
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);

    const QTextDocument *document = entry->document();
    // 20,000 short lines, a long one, 20,000 short and a last long one without a break after it:
    // 40,002 blocks.
    QCOMPARE(document->blockCount(), 40'002);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // length() counts the block's separator too, so a line of exactly long_block characters
        // would already be a long one. The lines here are well clear of that edge, at 13 and
        // long_block + 11.
        const bool long_one = block.length() > long_block;
        QVERIFY2(block.layout()->cacheEnabled() == long_one,
                 qPrintable(QStringLiteral("line %1").arg(block.blockNumber() + 1)));
    }
}

void LongLineTest::a_line_made_long_by_joining_two_keeps_its_layout()
{
    // Each half is short of long_block, but the two joined pass it by about 20 characters.
    const QString half(long_block / 2 + 10, u'x');
    QApplication::clipboard()->setText(half + u'\n' + half);
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    // Shows that the layout is not kept beforehand, so the check at the end can only pass through
    // the join.
    QVERIFY(!entry->document()->firstBlock().layout()->cacheEnabled());
    QTextCursor cursor = entry->textCursor();
    cursor.setPosition(int(half.size()) + 1);
    entry->setTextCursor(cursor);

    QTest::keyClick(entry, Qt::Key_Backspace);

    QCOMPARE(entry->document()->blockCount(), 1);
    QVERIFY(entry->document()->firstBlock().layout()->cacheEnabled());
}

void LongLineTest::the_wait_cursor_shows_while_a_big_paste_and_a_big_check_run()
{
    // The piece is 26 characters long, so rounding the division down and adding one gives more
    // than noticeable_text characters.
    QString text = QStringLiteral("call(argument, [x], {y});\n").repeated(noticeable_text / 26 + 1);
    text += u'(';
    QApplication::clipboard()->setText(text);
    const QList<int> pasting = cursors_while_changing(
        entry, [this] { QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier); });
    // Exactly one entry: the paste must reach the document as a single change, with the wait
    // cursor already set when it comes.
    QCOMPARE(pasting, QList<int>{Qt::WaitCursor});
    QVERIFY(!QApplication::overrideCursor());

    const QList<int> checking = cursors_while_changing(output, [this] { check(); });
    // The result area may change several times in a check, so every entry is compared. An empty
    // list would pass that comparison without showing anything.
    QVERIFY(!checking.isEmpty());
    QVERIFY(checking.count(int(Qt::WaitCursor)) == checking.size());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(text_of(*output), text + QStringLiteral("\nMissing right parenthesis"));
}

void LongLineTest::a_small_check_leaves_the_cursor_alone()
{
    QTest::keyClicks(entry, QStringLiteral("f(a, (b)"));
    const QList<int> checking = cursors_while_changing(output, [this] { check(); });
    QVERIFY(!checking.isEmpty());
    QVERIFY(!checking.contains(int(Qt::WaitCursor)));
}

// A line of a million characters, and a short one after it.
void LongLineTest::a_key_into_a_very_long_line_shows_the_wait_cursor_and_one_elsewhere_does_not()
{
    QApplication::clipboard()->setText(QString(noticeable_text, u'x') + QStringLiteral("\nshort"));
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    // The paste left the text cursor at its end, in "short", so this letter goes into the short
    // line although the document holds a very long one.
    const QList<int> in_short =
        cursors_while_changing(entry, [this] { QTest::keyClick(entry, Qt::Key_A); });
    QCOMPARE(in_short, QList<int>{-1});

    QTest::keyClick(entry, Qt::Key_Home, Qt::ControlModifier);
    const QList<int> in_long =
        cursors_while_changing(entry, [this] { QTest::keyClick(entry, Qt::Key_A); });
    QCOMPARE(in_long, QList<int>{Qt::WaitCursor});
    // Undoing takes the letter out of the long line again, so it must show the wait cursor just as
    // typing it did.
    const QList<int> undoing = cursors_while_changing(
        entry, [this] { QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier); });
    QVERIFY(!undoing.isEmpty() && undoing.count(int(Qt::WaitCursor)) == undoing.size());
    QVERIFY(!QApplication::overrideCursor());
}

void LongLineTest::a_copy_carries_the_selection_as_plain_text_alone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("copied");
    QTest::newRow("part of a line") << QStringLiteral("ab(cd)") << 2 << 6 << QStringLiteral("(cd)");
    // Positions 2 to 9 run from the "e" of "one" to the "t" of "three". A text cursor's own
    // selectedText() would give paragraph separators for these breaks, not line feeds.
    QTest::newRow("across lines, their breaks as line feeds")
        << QStringLiteral("one\ntwo\nthree") << 2 << 9 << QStringLiteral("e\ntwo\nt");
    QTest::newRow("a line of ten million characters, whole")
        << QString(10'000'000, u'(') << 0 << 10'000'000 << QString(10'000'000, u'(');
}

// Other programs ask for what a copy offers: the plain text, and nothing that Qt would first have
// to write out in another format, which takes minutes over a long line in some Qt versions.
void LongLineTest::a_copy_carries_the_selection_as_plain_text_alone()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, copied);
    // Set directly rather than pasted, so the clipboard plays no part until the copy.
    entry->setPlainText(text);
    QTextCursor cursor = entry->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    entry->setTextCursor(cursor);
    // A known text, so that a copy which did nothing cannot pass on what an earlier row left in
    // the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(entry, Qt::Key_C, Qt::ControlModifier);
    // The clipboard owns this data and may replace it at the next copy, so it is read only before
    // then.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    // The whole list is compared, so any further format offered, such as HTML, fails the test.
    QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(data->text(), copied);

    // Nothing selected: the clipboard keeps what it had.
    cursor.clearSelection();
    entry->setTextCursor(cursor);
    QTest::keyClick(entry, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), copied);
}

QTEST_MAIN(LongLineTest)
#include "long_line_test.moc"
