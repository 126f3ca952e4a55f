// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The memory a paste takes in the real window, offscreen: at its peak and after it, per character
// pasted, for one long line and for many short lines; and what 20 replacements of a big text keep,
// against what the one text shown needs.
#include "checker_window.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string_view>

namespace {

// From /proc/self/status, in bytes: VmRSS (resident now), VmHWM (its peak), VmSize (address space
// now), VmPeak (its peak).
double status(const char *field)
{
    double kib = 0;
    if (FILE *file = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, file)) {
            if (std::strncmp(line, field, length) == 0 && line[length] == ':')
                kib = std::atof(line + length + 1);
        }
        std::fclose(file);
    }
    return kib * 1024;
}

// The bytes the program has allocated and not freed, as the C library counts them: unlike the
// resident memory, it does not count freed memory that the allocator keeps for later.
double allocated()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// The texts measured: lines of 25 characters and a line break, one line of the same, or lines of
// one character and a line break.
enum class shape { lines, line, short_lines };

shape shape_of(const QString &name)
{
    return name == QStringLiteral("line")    ? shape::line
           : name == QStringLiteral("short") ? shape::short_lines
                                             : shape::lines;
}

const char *name_of(shape text)
{
    return text == shape::line ? "one line" : text == shape::lines ? "lines of 26" : "lines of 2";
}

// A text of the shape, of size characters, whose first is first.
QString text_of_size(qsizetype size, shape kind, QChar first)
{
    const QString piece = kind == shape::line    ? QStringLiteral("call(argument, [x], {y}) ")
                          : kind == shape::lines ? QStringLiteral("call(argument, [x], {y});\n")
                                                 : QStringLiteral("x\n");
    QString text = piece.repeated(size / piece.size() + 1);
    text.truncate(size);
    text[0] = first;
    return text;
}

// Settles what the paste left to do: the repaint, which lays out what is shown.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QTest::qWait(50);
}

void replace_all(QPlainTextEdit *entry, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    settle();
}

// One paste into an empty window, in a process of its own (the peak of the address space cannot
// be reset): prints the bytes per character at the peak and after, resident and address space.
int paste_case(qsizetype size, shape text_shape)
{
    CheckerWindow window;
    window.show();
    settle();
    auto *entry = window.findChild<QPlainTextEdit *>(QStringLiteral("entry"));
    const QString text = text_of_size(size, text_shape, u'c');
    QApplication::clipboard()->setText(text);
    const double rss = status("VmRSS"), size_before = status("VmSize");
    if (FILE *clear_refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear_refs); // VmHWM starts again from VmRSS
        std::fclose(clear_refs);
    }
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    settle();
    const double n = double(size);
    std::printf("| %lld | %s | %.1f | %.1f | %.1f | %.1f |\n", static_cast<long long>(size),
                name_of(text_shape), (status("VmHWM") - rss) / n, (status("VmRSS") - rss) / n,
                (status("VmPeak") - size_before) / n, (status("VmSize") - size_before) / n);
    return 0;
}

// replacements pastes over the whole text, the texts of size characters taking turns: what the
// program holds then, above what it held with no text, against what it held with the first.
int history_case(qsizetype size, shape text_shape, int replacements)
{
    CheckerWindow window;
    window.show();
    settle();
    auto *entry = window.findChild<QPlainTextEdit *>(QStringLiteral("entry"));
    const QString texts[] = {text_of_size(size, text_shape, u'a'),
                             text_of_size(size, text_shape, u'b')};
    const double rss = status("VmRSS"), heap = allocated();
    replace_all(entry, texts[0]);
    const double one_rss = status("VmRSS") - rss, one_heap = allocated() - heap;
    for (int i = 1; i < replacements; ++i)
        replace_all(entry, texts[i % 2]);
    const double all_rss = status("VmRSS") - rss, all_heap = allocated() - heap;
    QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier);
    const bool undone = entry->toPlainText() == texts[replacements % 2];
    const double mib = 1024.0 * 1024.0;
    std::printf("| %d x %lld, %s | %.0f | %.0f | %.2f | %.0f | %.0f | %.2f | %s |\n", replacements,
                static_cast<long long>(size), name_of(text_shape), one_rss / mib, all_rss / mib,
                all_rss / one_rss, one_heap / mib, all_heap / mib, all_heap / one_heap,
                undone ? "yes" : "no");
    return 0;
}

// Runs this program again for one case, so that each starts from a fresh process.
void run_case(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    std::fflush(stdout);
}

} // namespace

// Usage: paste_memory_bench [paste CHARACTERS SHAPE | history CHARACTERS SHAPE COUNT], SHAPE one of
// lines (of 26 characters), line (one line), short (lines of 2)
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 3 && arguments[0] == QStringLiteral("paste"))
        return paste_case(arguments[1].toLongLong(), shape_of(arguments[2]));
    if (arguments.size() == 4 && arguments[0] == QStringLiteral("history"))
        return history_case(arguments[1].toLongLong(), shape_of(arguments[2]),
                            arguments[3].toInt());
    std::printf("| characters | text | peak resident, bytes a character | resident after | peak "
                "address space | address space after |\n| ---: | --- | ---: | ---: | ---: | ---: "
                "|\n");
    std::fflush(stdout);
    // Lines of 2 take 400 bytes a character: 4 M of them take 1.6 GB already.
    for (const char *name : {"lines", "line", "short"}) {
        for (const char *size : {"1000000", "4000000", "16000000", "32000000"}) {
            if (name != std::string_view("short") || std::string_view(size).size() < 8)
                run_case({QStringLiteral("paste"), QString::fromLatin1(size),
                          QString::fromLatin1(name)});
        }
    }
    std::printf("\n| replacements | one text resident MiB | after all MiB | ratio | one text "
                "allocated MiB | after all MiB | ratio | last paste undone |\n| --- | ---: | ---: "
                "| ---: | ---: | ---: | ---: | --- |\n");
    std::fflush(stdout);
    for (const char *name : {"lines", "line"})
        run_case({QStringLiteral("history"), QStringLiteral("5000000"), QString::fromLatin1(name),
                  QStringLiteral("20")});
    return 0;
}
