// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Times the window's Check on the real window, offscreen, against the floor that no check can
// go below: reading the input area's text and setting that same text into the result area in the
// cheapest way found, in its document while the area's updates are off (it repaints whole anyway).
#include "checker_window.h"
#include "texts.h"
#include "timing_reporter.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

namespace {

struct text_case
{
    std::string name;
    std::size_t size;
    bool one_line;
    bool whole_report; // a ")" at the end with nothing open: the report is the whole text
};

const text_case cases[] = {
    {.name = "1KB", .size = 1'000, .one_line = false, .whole_report = false},
    {.name = "1KB", .size = 1'000, .one_line = false, .whole_report = true},
    {.name = "1MB", .size = 1'000'000, .one_line = false, .whole_report = false},
    {.name = "1MB", .size = 1'000'000, .one_line = false, .whole_report = true},
    {.name = "10MB", .size = 10'000'000, .one_line = false, .whole_report = false},
    {.name = "10MB", .size = 10'000'000, .one_line = false, .whole_report = true},
    {.name = "1MB-one-line", .size = 1'000'000, .one_line = true, .whole_report = false},
    {.name = "1MB-one-line", .size = 1'000'000, .one_line = true, .whole_report = true},
};

std::string name_of(const text_case &c)
{
    return c.name + (c.whole_report ? "/whole-report" : "/balanced");
}

QString text_of_case(const text_case &c)
{
    std::u16string text = bench::code_like<char16_t>(c.size, true);
    if (c.one_line)
        std::replace(text.begin(), text.end(), u'\n', u' ');
    if (c.whole_report)
        text.back() = u')'; // the text before it is balanced, so this ")" finds nothing open
    return QString::fromStdU16String(text);
}

// One window for every benchmark, shown as the program shows it; main makes it after the
// application and deletes it before.
std::unique_ptr<CheckerWindow> the_window;

CheckerWindow &window()
{
    return *the_window;
}

QPlainTextEdit *area(const char *name)
{
    return window().findChild<QPlainTextEdit *>(QString::fromLatin1(name));
}

// Each iteration ends once the toolkit has handled what the check posted, the repaint included.
// One untimed round first, so that every timed one replaces the same text in the result area,
// not whatever the benchmark before left there.
void check(benchmark::State &state, const text_case &c)
{
    area("entry")->setPlainText(text_of_case(c));
    window().submit_action();
    QApplication::processEvents();
    for (auto _ : state) {
        window().submit_action();
        QApplication::processEvents();
    }
}

void toolkit_floor(benchmark::State &state, const text_case &c)
{
    QPlainTextEdit *entry = area("entry");
    QPlainTextEdit *output = area("output");
    const auto replace = [&] {
        output->setUpdatesEnabled(false);
        output->document()->setPlainText(entry->toPlainText());
        output->setUpdatesEnabled(true);
    };
    entry->setPlainText(text_of_case(c));
    replace();
    QApplication::processEvents();
    for (auto _ : state) {
        replace();
        QApplication::processEvents();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    the_window = std::make_unique<CheckerWindow>();
    the_window->show();
    QApplication::processEvents();
    for (const text_case &c : cases) {
        benchmark::RegisterBenchmark(("window/" + name_of(c) + "/check").c_str(), check, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("window/" + name_of(c) + "/floor").c_str(), toolkit_floor, c)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    bench::timing_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-28s %12s %12s %12s\n", "text", "check ms", "floor ms", "check/floor");
    for (const text_case &c : cases) {
        const std::string p = "window/" + name_of(c);
        if (!reporter.has(p + "/check") || !reporter.has(p + "/floor"))
            continue;
        const double check_ms = reporter.time(p + "/check");
        const double floor_ms = reporter.time(p + "/floor");
        std::printf("%-28s %12.3f %12.3f %12.2f\n", name_of(c).c_str(), check_ms, floor_ms,
                    check_ms / floor_ms);
    }
    benchmark::Shutdown();
    the_window.reset();
    return 0;
}
