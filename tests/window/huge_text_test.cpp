// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Huge texts pasted into the real window, with the culprit at the very end: the report is right,
// the input stays as pasted, and the peak memory is printed against the text's own size.
#include "text_area.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// From /proc/self/status: the resident memory now (VmRSS) or at its peak (VmHWM), in MiB.
double status_mib(const char *field)
{
    double kib = 0;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, field, std::strlen(field)) == 0)
                kib = std::atof(line + std::strlen(field) + 1);
        }
        std::fclose(status);
    }
    return kib / 1024.0;
}

// Starts the peak (VmHWM) afresh from the resident memory now.
void reset_peak()
{
    if (FILE *clear_refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear_refs);
        std::fclose(clear_refs);
    }
}

// Lines of source-like text, or one line of it, of about `size` characters, balanced.
QString text_of_size(qsizetype size, bool one_line)
{
    const QString piece = one_line ? QStringLiteral("call(argument, [x], {y}) + ")
                                   : QStringLiteral("call(argument, [x], {y});\n");
    QString text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    return text;
}

} // namespace

class HugeTextTest : public WindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void pasted_and_checked_data();
    void pasted_and_checked();
};

void HugeTextTest::pasted_and_checked_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("one_line");
    QTest::addColumn<QChar>("culprit");
    QTest::newRow("100 MB of lines, missing left at the end")
        << qsizetype(100'000'000) << false << QChar(u')');
    QTest::newRow("4 MB on one line, missing right at the end")
        << qsizetype(4'000'000) << true << QChar(u'(');
}

void HugeTextTest::pasted_and_checked()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, one_line);
    QFETCH(QChar, culprit);
    QString text = text_of_size(size, one_line);
    text += culprit;
    const double text_mib = double(text.size()) * 2 / (1024.0 * 1024.0);
    QApplication::clipboard()->setText(text);
    const double before = status_mib("VmRSS");
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    const double pasted = status_mib("VmRSS");
    reset_peak();
    check();
    const double peak = status_mib("VmHWM");
    const double checked = status_mib("VmRSS");

    const QString message = culprit == u')' ? QStringLiteral("\nMissing left parenthesis")
                                            : QStringLiteral("\nMissing right parenthesis");
    QVERIFY(text_of(*output) == text + message);
    QVERIFY(text_of(*entry) == text);
    // What the result area keeps is the toolkit's; the peak above it is the check's own.
    std::printf("text %.0f MiB (UTF-16); resident: %.0f MiB before pasting, %.0f after (the input "
                "area: %.2f x the text), %.0f after the check (the result area: %.2f x); peak "
                "during the check %.0f MiB, %.2f x the text above what stays\n",
                text_mib, before, pasted, (pasted - before) / text_mib, checked,
                (checked - pasted) / text_mib, peak, (peak - checked) / text_mib);
}

QTEST_MAIN(HugeTextTest)
#include "huge_text_test.moc"
