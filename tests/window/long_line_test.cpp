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
        QList<int> shapes;
        const QMetaObject::Connection watch =
            connect(area->document(), &QTextDocument::contentsChange, area, [&shapes] {
                const QCursor *cursor = QApplication::overrideCursor();
                shapes.append(cursor ? int(cursor->shape()) : -1);
            });
        act();
        disconnect(watch);
        return shapes;
    }
    QMessageBox *refusal() const
    {
        return window->findChild<QMessageBox *>(QStringLiteral("line_too_long"));
    }
    // A text area in the window that takes lines of at most limit characters and keeps the layout
    // of those longer than kept_layout: at small limits, as at the real ones, with small texts.
    TextArea *area_of_limit(qsizetype limit, int kept_layout = long_block) const
    {
        auto *area = new TextArea(QStringLiteral("limited"), entry->font(), 80, 6, window.get(),
                                  limit, kept_layout);
        area->show();
        return area;
    }
};

// The limit that the tests give their own text areas.
constexpr qsizetype small_limit = 20;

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
    QTest::newRow("over a selection, which goes")
        << QStringLiteral("hello world") << 0 << 5 << QStringLiteral("hi") << qsizetype(8);
    QTest::newRow("a selection across lines joins what is left of both")
        << QStringLiteral("aaaa\nbb\ncc") << 2 << 6 << QStringLiteral("Z") << qsizetype(4);
    QTest::newRow("lines: the first joins the start, the last the end")
        << QStringLiteral("ab\ncd") << 1 << 1 << QStringLiteral("X\nYYYY") << qsizetype(5);
    QTest::newRow("lines: one in the middle is the longest")
        << QStringLiteral("ab") << 1 << 1 << QStringLiteral("x\nmiddle line\ny") << qsizetype(11);
    QTest::newRow("lines of other lines untouched do not count")
        << QStringLiteral("a very long line indeed\nb") << 25 << 25 << QStringLiteral("cd")
        << qsizetype(3);
    QTest::newRow("a carriage return alone breaks a line")
        << QString() << 0 << 0 << QStringLiteral("1\r22\r333") << qsizetype(3);
    QTest::newRow("a carriage return and line feed are one break")
        << QStringLiteral("ab") << 2 << 2 << QStringLiteral("x\r\n\r\ny") << qsizetype(3);
    QTest::newRow("a paragraph separator breaks a line")
        << QString() << 0 << 0 << QStringLiteral("a\u2029bcd") << qsizetype(3);
    QTest::newRow("a line separator does not")
        << QString() << 0 << 0 << QStringLiteral("ab\u2028cd") << qsizetype(5);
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
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    QCOMPARE(longest_line_after_insert(cursor, inserted), longest);
}

void LongLineTest::a_paste_over_the_limit_is_refused_and_changes_nothing_data()
{
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<qsizetype>("line");
    QTest::newRow("a line that fits alone, but not between \"keep\" and \" (this)\"")
        << small_limit << QString(small_limit - 10, u'x') << small_limit + 1;
    QTest::newRow("a short line, then one at the limit that \" (this)\" would follow")
        << small_limit << QStringLiteral("short first line\n") + QString(small_limit, u'x')
        << small_limit + 7;
    // The one test at the real limit, in the window's own input area.
    QTest::newRow("in the input area, a line that fits alone, but not there")
        << longest_line << QString(longest_line - 10, u'x') << longest_line + 1;
}

// The input holds "keep (this)" with the cursor after "keep": whatever the paste would make,
// nothing of it may go in, and the clipboard keeps the text.
void LongLineTest::a_paste_over_the_limit_is_refused_and_changes_nothing()
{
    QFETCH(qsizetype, limit);
    QFETCH(QString, pasted);
    QFETCH(qsizetype, line);
    QPlainTextEdit *area = limit == longest_line ? entry : area_of_limit(limit);
    QTest::keyClicks(area, QStringLiteral("keep (this)"));
    QTest::keyClick(area, Qt::Key_Home);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(area, Qt::Key_Right);
    QCOMPARE(area->textCursor().position(), 4);
    const int undo_steps = area->document()->availableUndoSteps();
    QApplication::clipboard()->setText(pasted);

    QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(text_of(*area), QStringLiteral("keep (this)"));
    QCOMPARE(area->textCursor().position(), 4);
    QCOMPARE(area->document()->availableUndoSteps(), undo_steps);
    QCOMPARE(QApplication::clipboard()->text().size(), pasted.size());
    QCOMPARE(text_of(*output), QString());
    QVERIFY(!QApplication::overrideCursor());
    QMessageBox *box = refusal();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("Line too long"));
    QVERIFY2(box->text().contains(QLocale().toString(line)) &&
                 box->text().contains(QLocale().toString(limit)),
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
    QTRY_VERIFY(!refusal());
}

// Dropped from elsewhere at the end of a short line: refused like a paste.
void LongLineTest::a_drop_over_the_limit_is_refused_and_changes_nothing()
{
    TextArea *area = area_of_limit(small_limit);
    QTest::keyClicks(area, QStringLiteral("keep"));
    QMimeData dragged;
    dragged.setText(QString(small_limit, u'x'));

    const Dropped dropped = drop(area, dragged);

    QVERIFY(dropped.taken);
    QCOMPARE(dropped.action, Qt::IgnoreAction);
    QCOMPARE(text_of(*area), QStringLiteral("keep"));
    QVERIFY(refusal() && refusal()->text().contains(QStringLiteral("not dropped")));
    QVERIFY(!QApplication::overrideCursor());
}

// No key makes a line longer than the limit. Two lines that fit, but not as one: Backspace at the
// second's start, Delete at the first's end, and any key that types over the line break between
// them (a letter, Tab, an emoji, whose first unit alone is no printable character) would join them.
// A line at the limit takes nothing more typed at its end.
void LongLineTest::no_key_makes_a_line_longer_than_the_limit()
{
    TextArea *area = area_of_limit(small_limit);
    const QString half(small_limit / 2 + 1, u'x');
    const int line_break = int(half.size());
    const int limit = int(small_limit);
    const QString emoji = QStringLiteral("\U0001F600");
    struct Key
    {
        int at;
        int selected;
        Qt::Key key;
        QString text;
    };
    const QList<std::pair<QString, QList<Key>>> texts = {
        {half + u'\n' + half,
         {{.at = line_break + 1, .selected = 0, .key = Qt::Key_Backspace, .text = {}},
          {.at = line_break, .selected = 0, .key = Qt::Key_Delete, .text = {}},
          {.at = line_break, .selected = 1, .key = Qt::Key_A, .text = QStringLiteral("a")},
          {.at = line_break, .selected = 1, .key = Qt::Key_Tab, .text = QStringLiteral("\t")},
          {.at = line_break, .selected = 1, .key = Qt::Key_unknown, .text = emoji}}},
        {QString(small_limit, u'x'),
         {{.at = limit, .selected = 0, .key = Qt::Key_A, .text = QStringLiteral("a")},
          {.at = limit, .selected = 0, .key = Qt::Key_Tab, .text = QStringLiteral("\t")},
          {.at = limit, .selected = 0, .key = Qt::Key_unknown, .text = emoji}}}};
    for (const auto &[text, keys] : texts) {
        paste(area, text);
        const int characters = area->document()->characterCount();
        const int undo_steps = area->document()->availableUndoSteps();
        for (const Key &key : keys) {
            QTextCursor cursor = area->textCursor();
            cursor.setPosition(key.at);
            cursor.setPosition(key.at + key.selected, QTextCursor::KeepAnchor);
            area->setTextCursor(cursor);

            QKeyEvent press(QEvent::KeyPress, key.key, Qt::NoModifier, key.text);
            QApplication::sendEvent(area, &press);

            QCOMPARE(area->document()->characterCount(), characters);
            QCOMPARE(area->document()->availableUndoSteps(), undo_steps);
            QVERIFY2(refusal() && refusal()->text().contains(QStringLiteral("not changed")),
                     qPrintable(QStringLiteral("key %1 at %2").arg(key.key, 0, 16).arg(key.at)));
            QTest::keyClick(refusal(), Qt::Key_Return);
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
    QCOMPARE(document->blockCount(), 40'002);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const bool long_one = block.length() > long_block;
        QVERIFY2(block.layout()->cacheEnabled() == long_one,
                 qPrintable(QStringLiteral("line %1").arg(block.blockNumber() + 1)));
    }
}

// In an area whose lines keep their layout from 50 characters on.
void LongLineTest::a_line_made_long_by_joining_two_keeps_its_layout()
{
    const int kept_layout = 50;
    TextArea *area = area_of_limit(longest_line, kept_layout);
    const QString half(kept_layout / 2 + 10, u'x');
    QApplication::clipboard()->setText(half + u'\n' + half);
    QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!area->document()->firstBlock().layout()->cacheEnabled());
    QTextCursor cursor = area->textCursor();
    cursor.setPosition(int(half.size()) + 1);
    area->setTextCursor(cursor);

    QTest::keyClick(area, Qt::Key_Backspace);

    QCOMPARE(area->document()->blockCount(), 1);
    QVERIFY(area->document()->firstBlock().layout()->cacheEnabled());
}

void LongLineTest::the_wait_cursor_shows_while_a_big_paste_and_a_big_check_run()
{
    QString text = QStringLiteral("call(argument, [x], {y});\n").repeated(noticeable_text / 26 + 1);
    text += u'(';
    QApplication::clipboard()->setText(text);
    const QList<int> pasting = cursors_while_changing(
        entry, [this] { QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier); });
    QCOMPARE(pasting, QList<int>{Qt::WaitCursor});
    QVERIFY(!QApplication::overrideCursor());

    const QList<int> checking = cursors_while_changing(output, [this] { check(); });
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
    const QList<int> in_short =
        cursors_while_changing(entry, [this] { QTest::keyClick(entry, Qt::Key_A); });
    QCOMPARE(in_short, QList<int>{-1});

    QTest::keyClick(entry, Qt::Key_Home, Qt::ControlModifier);
    const QList<int> in_long =
        cursors_while_changing(entry, [this] { QTest::keyClick(entry, Qt::Key_A); });
    QCOMPARE(in_long, QList<int>{Qt::WaitCursor});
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
    entry->setPlainText(text);
    QTextCursor cursor = entry->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    entry->setTextCursor(cursor);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(entry, Qt::Key_C, Qt::ControlModifier);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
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
