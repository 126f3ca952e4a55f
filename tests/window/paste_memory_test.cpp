// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Memory and big texts in the real window: the memory left as the limits say, pastes and drops
// refused beyond it or when their text cannot be fetched, and the undo history kept bounded.
#include "paste_memory.h"
#include "text_area.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace {

// The bytes allocated and not yet freed: the C library's count, or AddressSanitizer's (which
// keeps freed memory aside for a while, out of this count).
double allocated()
{
#ifdef UNDER_ADDRESS_SANITIZER
    return double(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
#endif
}

// Text that a program's clipboard offers but that runs out of memory when fetched, as a huge text
// from another program does.
class UnfetchableText : public QMimeData
{
public:
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }

protected:
    QVariant retrieveData(const QString &, QMetaType) const override { throw std::bad_alloc(); }
};

// Lines of 26 characters, size of them in all, the first character first.
QString lines_of_size(qsizetype size, QChar first)
{
    QString text = QStringLiteral("call(argument, [x], {y});\n").repeated(size / 26 + 1);
    text.truncate(size);
    text[0] = first;
    return text;
}

void write(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

} // namespace

class PasteMemoryTest : public WindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void the_tightest_cgroup_on_the_way_up_sets_the_room_data();
    void the_tightest_cgroup_on_the_way_up_sets_the_room();
    void the_available_memory_is_read_from_meminfo();
    void a_paste_beyond_the_address_space_left_is_refused_and_a_small_one_goes_in();
    void a_text_that_cannot_be_fetched_is_refused_and_changes_nothing();
    void replacing_a_big_text_again_and_again_keeps_the_memory_bounded();
    void typing_keeps_a_long_undo_history_through_small_pastes();

private:
    QMessageBox *refusal() const
    {
        return window->findChild<QMessageBox *>(QStringLiteral("not_enough_memory"));
    }
    // The refusal's box is up, says what it is about, and goes on Return.
    void expect_refusal(const QString &said)
    {
        QMessageBox *box = refusal();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("Not enough memory"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QVERIFY2(box->text().contains(said), qPrintable(box->text()));
        QVERIFY(box->informativeText().contains(QStringLiteral("still where it came from")));
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!refusal());
    }
};

void PasteMemoryTest::the_tightest_cgroup_on_the_way_up_sets_the_room_data()
{
    // Each level of a/b/c: memory.max and memory.current, or nothing at all.
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<qint64>("room");
    QTest::newRow("no limit anywhere") << QStringList{QString(), QString(), QString()} << unlimited;
    QTest::newRow("\"max\" is no limit")
        << QStringList{QStringLiteral("max 5"), QStringLiteral("max 7"), QString()} << unlimited;
    QTest::newRow("its own cgroup only")
        << QStringList{QString(), QString(), QStringLiteral("1000 400")} << qint64(600);
    QTest::newRow("a parent tighter than its own")
        << QStringList{QStringLiteral("5000 4900"), QString(), QStringLiteral("1000 400")}
        << qint64(100);
    QTest::newRow("its own tighter than a parent")
        << QStringList{QString(), QStringLiteral("9000 100"), QStringLiteral("1000 400")}
        << qint64(600);
    QTest::newRow("used beyond its limit leaves nothing")
        << QStringList{QStringLiteral("1000 1200"), QString(), QString()} << qint64(0);
}

void PasteMemoryTest::the_tightest_cgroup_on_the_way_up_sets_the_room()
{
    QFETCH(QStringList, levels);
    QFETCH(qint64, room);
    QTemporaryDir root;
    QString folder = root.path();
    for (qsizetype i = 0; i < levels.size(); ++i) {
        folder += u'/' + QChar(char16_t(u'a' + i));
        QVERIFY(QDir().mkpath(folder));
        if (levels[i].isEmpty())
            continue;
        const QStringList figures = levels[i].split(u' ');
        write(folder + QStringLiteral("/memory.max"), figures[0].toUtf8() + '\n');
        write(folder + QStringLiteral("/memory.current"), figures[1].toUtf8() + '\n');
    }
    QCOMPARE(cgroup_room(root.path(), folder.mid(root.path().size())), room);
    QCOMPARE(cgroup_room(QString(), QStringLiteral("/")), unlimited);
}

void PasteMemoryTest::the_available_memory_is_read_from_meminfo()
{
    QCOMPARE(available_memory("MemTotal:       24682116 kB\nMemFree:        23897884 kB\n"
                              "MemAvailable:   24287444 kB\nBuffers:           12345 kB\n"),
             qint64(24287444) * 1024);
    QCOMPARE(available_memory("MemTotal:       24682116 kB\nMemAvailable:  1 kB"), qint64(1024));
    QCOMPARE(available_memory("MemTotal:       24682116 kB\n"), unlimited);
    QCOMPARE(available_memory(""), unlimited);
    // This machine's own: somewhere between nothing and all it has.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    QVERIFY(meminfo.open(QIODevice::ReadOnly));
    const qint64 available = available_memory(meminfo.readAll());
    QVERIFY(available > 0 && available < unlimited);
    // The room left is read a moment later, while other programs take and free memory: it is no
    // more than what was available then, give or take what a busy machine frees in a moment.
    const qint64 room = memory_room();
    QVERIFY(meminfo.seek(0));
    const qint64 after = available_memory(meminfo.readAll());
    QVERIFY2(
        room <= std::max(available, after) + (qint64(256) << 20),
        qPrintable(
            QStringLiteral("room %1, available %2 then %3").arg(room).arg(available).arg(after)));
}

// Run again in a process of its own, whose address space is then limited to a little more than
// it uses: a paste of a long line, which would need some hundreds of MiB, is refused and
// changes nothing; a short one still goes in. AddressSanitizer reserves terabytes of address
// space at start, and its allocator then maps memory inside them: the limit, set from what is in
// use, holds all the same, but there the refusal is the check's alone.
void PasteMemoryTest::a_paste_beyond_the_address_space_left_is_refused_and_a_small_one_goes_in()
{
    if (!qEnvironmentVariableIsSet("ADDRESS_SPACE_LIMITED")) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ADDRESS_SPACE_LIMITED"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(QTest::currentTestFunction())});
        QVERIFY(child.waitForFinished(300'000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(output + QString::fromLocal8Bit(child.readAllStandardError())));
        return;
    }
    const QString line(8'000'000, u'x');
    QTest::keyClicks(entry, QStringLiteral("keep"));
    const long page = sysconf(_SC_PAGESIZE);
    long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        QVERIFY(std::fscanf(statm, "%ld", &pages) == 1);
        std::fclose(statm);
    }
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_AS, &limit), 0);
    limit.rlim_cur = rlim_t(pages * page + (qint64(96) << 20));
    QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);
    QVERIFY(memory_room() <= qint64(96) << 20);

    QApplication::clipboard()->setText(QStringLiteral(" (this)"));
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text_of(*entry), QStringLiteral("keep (this)"));
    QVERIFY(!refusal());

    QApplication::clipboard()->setText(line);
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text_of(*entry), QStringLiteral("keep (this)"));
    QCOMPARE(QApplication::clipboard()->text().size(), line.size());
    expect_refusal(QStringLiteral("The text was not pasted: it would take about "));
}

// Pasted and dropped: the fetch throws, as the toolkit does when the memory runs out.
void PasteMemoryTest::a_text_that_cannot_be_fetched_is_refused_and_changes_nothing()
{
    QTest::keyClicks(entry, QStringLiteral("keep"));
    const int undo_steps = entry->document()->availableUndoSteps();
    QApplication::clipboard()->setMimeData(new UnfetchableText);
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text_of(*entry), QStringLiteral("keep"));
    QCOMPARE(entry->document()->availableUndoSteps(), undo_steps);
    QVERIFY(QApplication::clipboard()->mimeData()->hasText());
    QVERIFY(!QApplication::overrideCursor());
    expect_refusal(QStringLiteral("not pasted: it is too big to be fetched"));

    const Dropped dropped = drop(entry, UnfetchableText());
    QVERIFY(dropped.taken);
    QCOMPARE(dropped.action, Qt::IgnoreAction);
    QCOMPARE(text_of(*entry), QStringLiteral("keep"));
    QVERIFY(!QApplication::overrideCursor());
    expect_refusal(QStringLiteral("not dropped: it is too big to be fetched"));
}

// Ctrl+A, then a paste, 20 times over, of two texts of 2 M characters in turn: what the program
// holds after the last is about what it held after the second (one text shown, one replaced),
// and the last paste can still be undone; then a drop.
void PasteMemoryTest::replacing_a_big_text_again_and_again_keeps_the_memory_bounded()
{
    const QString texts[] = {lines_of_size(2'000'000, u'a'), lines_of_size(2'000'000, u'b')};
    paste(entry, texts[0]);
    paste(entry, texts[1]);
    QApplication::clipboard()->clear();
    const double after_two = allocated();
    for (int i = 2; i < 20; ++i) {
        paste(entry, texts[i % 2]);
        QApplication::clipboard()->clear();
    }
    const double after_twenty = allocated();
    std::printf("allocated after 2 replacements %.0f MiB, after 20 %.0f MiB: %.2f x\n",
                after_two / (1 << 20), after_twenty / (1 << 20), after_twenty / after_two);
    QVERIFY2(after_twenty < 1.2 * after_two, qPrintable(QString::number(after_twenty / after_two)));
    QVERIFY(text_of(*entry) == texts[1]);

    QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(text_of(*entry) == texts[0]);
    QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(text_of(*entry) == texts[1]);
    check();
    QCOMPARE(text_of(*output), QStringLiteral("Parents are balanced"));

    // The history (the undo and the redo counted again) is over its bound: a drop starts it
    // afresh too, with the drop as its one step.
    QMimeData dragged;
    dragged.setText(QStringLiteral("(dropped)"));
    const QPoint end_of_first_shown(entry->viewport()->width() - 5, 5);
    const int at = entry->cursorForPosition(end_of_first_shown).position();
    QCOMPARE(drop(entry, dragged).action, Qt::CopyAction);
    QVERIFY(text_of(*entry) == texts[1].left(at) + dragged.text() + texts[1].mid(at));
    QCOMPARE(entry->document()->availableUndoSteps(), 1);
    QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(text_of(*entry) == texts[1]);
}

// Edits typed in 40 places, between small pastes, each undone in turn back to the start.
void PasteMemoryTest::typing_keeps_a_long_undo_history_through_small_pastes()
{
    const QString start = QStringLiteral("f(a, b)\n").repeated(40);
    paste(entry, start);
    for (int i = 0; i < 40; ++i) {
        QTextCursor cursor = entry->textCursor();
        cursor.setPosition(entry->document()->findBlockByNumber(i).position() + 2);
        entry->setTextCursor(cursor);
        QTest::keyClicks(entry, QStringLiteral("xy"));
        if (i % 10 == 9) {
            QApplication::clipboard()->setText(QStringLiteral("(pasted)"));
            QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
        }
    }
    QVERIFY(entry->document()->availableUndoSteps() >= 44);
    for (int i = 0; i < 44; ++i)
        QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text_of(*entry), start);
}

QTEST_MAIN(PasteMemoryTest)
#include "paste_memory_test.moc"
