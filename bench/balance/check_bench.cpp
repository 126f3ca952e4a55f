// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Times checkline against the reference algorithm and against the floors of reading and copying
// the same text, in the same run, and prints the ratios that matter.
#include "balance_check.h"
#include "instruction_sets.h"
#include "reference_check.h"
#include "texts.h"
#include "timing_reporter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <strings.h>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr std::size_t big = 100'000'000;
constexpr std::size_t small = 64 * 1024;

struct text_case
{
    const char *name;
    std::function<std::string(std::size_t)> utf8;
    std::function<std::u16string(std::size_t)> utf16;
};

template <template <class> class Make> text_case make_case(const char *name)
{
    return {name, [](std::size_t n) { return Make<char>::make(n); },
            [](std::size_t n) { return Make<char16_t>::make(n); }};
}

template <class C> struct source
{
    static auto make(std::size_t n) { return bench::code_like<C>(n, true); }
};
template <class C> struct plain
{
    static auto make(std::size_t n) { return bench::code_like<C>(n, false); }
};
template <class C> struct deep
{
    static auto make(std::size_t n) { return bench::nested<C>(n); }
};
template <class C> struct left_last
{
    static auto make(std::size_t n) { return bench::missing_left_last<C>(n); }
};
template <class C> struct opens
{
    static auto make(std::size_t n) { return bench::all_open<C>(n); }
};
template <class C> struct early
{
    static auto make(std::size_t n) { return bench::early_culprit<C>(n); }
};

// Dense parentheses with the depth near zero, and a "(" left open at the start of them.
template <class C> struct pairs
{
    static auto make(std::size_t n) { return bench::repeated<C>(n, "()"); }
};
template <class C> struct calls
{
    static auto make(std::size_t n) { return bench::repeated<C>(n, "f(a(b)c) "); }
};
template <class C> struct lisp
{
    static auto make(std::size_t n) { return bench::repeated<C>(n, "(defun f (x) (g (h x)))\n"); }
};
// A real C program, repeated: read once, from the source tree.
const std::string &sample_c()
{
    static const std::string text = [] {
        std::ifstream file(SAMPLE_C_FILE);
        std::string read{std::istreambuf_iterator<char>(file), {}};
        if (read.empty()) {
            std::fprintf(stderr, "check_bench: cannot read %s\n", SAMPLE_C_FILE);
            std::exit(1);
        }
        return read;
    }();
    return text;
}
template <class C> struct c_file
{
    static auto make(std::size_t n) { return bench::repeated<C>(n, sample_c()); }
};
template <class C> struct open_pairs
{
    static auto make(std::size_t n) { return bench::repeated<C>(n, "()", "("); }
};

const std::vector<text_case> cases = {
    make_case<source>("source"),
    make_case<plain>("no-parens"),
    make_case<deep>("deep"),
    make_case<left_last>("left-last"),
    make_case<opens>("all-open"),
    make_case<early>("early"),
    make_case<pairs>("pairs"),
    make_case<calls>("calls"),
    make_case<lisp>("lisp"),
    make_case<c_file>("c-file"),
    make_case<open_pairs>("open-pairs"),
};

// The scans that the checkline benchmarks use: the best that this processor runs, unless
// --scans=NAME picks another of usable_scans(), so that every instruction set can be measured on
// one machine.
const balance::detail::instruction_set_scans *chosen = nullptr;

// Takes --scans=NAME out of the arguments; false if NAME is not usable here.
bool choose_scans(int &argc, char **argv)
{
    const auto &usable = balance::detail::usable_scans();
    chosen = &usable.back();
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--scans=", 8) != 0)
            continue;
        const auto named = std::find_if(usable.begin(), usable.end(), [&](const auto &scans) {
            return strcasecmp(scans.name, argv[i] + 8) == 0;
        });
        if (named == usable.end()) {
            std::fprintf(stderr, "check_bench: no usable scans named %s; usable:", argv[i] + 8);
            for (const auto &scans : usable)
                std::fprintf(stderr, " %s", scans.name);
            std::fprintf(stderr, "\n");
            return false;
        }
        chosen = &*named;
        std::copy(argv + i + 1, argv + argc + 1, argv + i); // argv[argc] is the null pointer
        --argc;
        --i;
    }
    return true;
}

// Only one text is kept at a time: the benchmarks of one text are registered together. It starts
// text_offset bytes past a 64-byte boundary (--text-offset=N), in every build alike: where a text
// starts within a cache line changes what the vector scans' loads cost, by up to a fifth.
std::size_t text_offset = 0;
template <class CharT> std::basic_string_view<CharT> text_for(const text_case &c, std::size_t size)
{
    static std::string key;
    static std::unique_ptr<CharT[]> buffer;
    static std::basic_string_view<CharT> text;
    const std::string wanted = std::string(c.name) + "/" + std::to_string(size);
    if (key != wanted) {
        buffer.reset();
        std::basic_string<CharT> made;
        if constexpr (sizeof(CharT) == 1)
            made = c.utf8(size);
        else
            made = c.utf16(size);
        const std::size_t room = 128 / sizeof(CharT);
        buffer = std::make_unique_for_overwrite<CharT[]>(made.size() + room);
        const auto address = reinterpret_cast<std::uintptr_t>(buffer.get());
        CharT *start = buffer.get() + ((64 - address % 64) % 64 + text_offset % 64) / sizeof(CharT);
        std::copy(made.begin(), made.end(), start);
        text = {start, made.size()};
        key = wanted;
    }
    return text;
}

// What the benchmarks time: one check, report and all, with the chosen scans or others, and the
// read floor, one pass over the same bytes looking for a byte that none of them is.
// The text is only viewed here, so what the report keeps of it is copied first, once, with room
// for the message: the window's check makes the report in its own copy of the input instead.
template <class CharT>
void check_once(std::basic_string_view<CharT> line,
                const balance::detail::instruction_set_scans &scans = *chosen)
{
    const balance::culprit found = balance::detail::find_culprit_with(scans, line);
    std::basic_string<CharT> kept;
    if (found.kind != balance::missing::none) {
        kept.reserve(found.pos + 1 + balance::right_message<CharT>.size());
        kept.assign(line.substr(0, found.pos + 1));
    }
    benchmark::DoNotOptimize(balance::report(std::move(kept), found));
}
template <class CharT> void read_once(std::basic_string_view<CharT> line)
{
    benchmark::DoNotOptimize(std::memchr(line.data(), 0xFF, line.size() * sizeof(CharT)));
}

// A benchmark's name: encoding, size and text.
std::string benchmark_name(const std::string &encoding, std::size_t size, const text_case &c)
{
    return encoding + "/" + (size == big ? "100MB" : "64KB") + "/" + c.name;
}

template <class CharT>
void register_text(const text_case &c, std::size_t size, const std::string &encoding)
{
    const std::string prefix = benchmark_name(encoding, size, c);
    using view = std::basic_string_view<CharT>;
    benchmark::RegisterBenchmark((prefix + "/checkline").c_str(), [&c, size](benchmark::State &s) {
        const view line(text_for<CharT>(c, size));
        for (auto _ : s)
            check_once(line);
    });
    // The same check with the plain C++ scans, which serve where no vector instructions are built.
    benchmark::RegisterBenchmark((prefix + "/portable").c_str(), [&c, size](benchmark::State &s) {
        const view line(text_for<CharT>(c, size));
        for (auto _ : s)
            check_once(line, balance::detail::portable_scans);
    });
    // The read floor.
    benchmark::RegisterBenchmark((prefix + "/read").c_str(), [&c, size](benchmark::State &s) {
        const view line(text_for<CharT>(c, size));
        for (auto _ : s)
            read_once(line);
    });
    // The copy floor: the report's length copied once into newly allocated memory.
    benchmark::RegisterBenchmark((prefix + "/copy").c_str(), [&c, size](benchmark::State &s) {
        const view line(text_for<CharT>(c, size));
        const std::size_t length = balance::checkline(std::basic_string<CharT>(line)).size();
        for (auto _ : s) {
            std::unique_ptr<CharT[]> copy(new CharT[length]);
            std::memcpy(copy.get(), line.data(), std::min(length, line.size()) * sizeof(CharT));
            benchmark::DoNotOptimize(copy.get());
        }
    });
    // Last, as its stack of positions leaves the heap unlike the others, and the copy floor and
    // the check's own report should meet the allocator in the same state.
    benchmark::RegisterBenchmark((prefix + "/literal").c_str(), [&c, size](benchmark::State &s) {
        const view line(text_for<CharT>(c, size));
        for (auto _ : s)
            benchmark::DoNotOptimize(reference::checkline(line));
    });
}

// A ratio's column is left empty where the benchmarks it needs were filtered out.
void print_ratios(const bench::timing_reporter &times)
{
    std::printf("\nscans: %s\n", chosen->name);
    std::printf("%-24s %12s %12s %10s %13s %10s %14s %8s\n", "text", "check us", "read us",
                "check/read", "portable/read", "literal/x", "check/(r+copy)", "vs 64KB");
    for (const char *encoding : {"utf8", "utf16"}) {
        for (const char *size : {"100MB", "64KB"}) {
            for (const text_case &c : cases) {
                const std::string p = std::string(encoding) + "/" + size + "/" + c.name;
                const std::string small_p = std::string(encoding) + "/64KB/" + c.name;
                if (!times.has(p + "/checkline") || !times.has(p + "/read"))
                    continue;
                const double check = times.time(p + "/checkline");
                const double read = times.time(p + "/read");
                const auto time = [&](const char *what) {
                    return times.has(p + what) ? times.time(p + what) : 0.0;
                };
                const double vs_small = times.has(small_p + "/checkline")
                                            ? check / times.time(small_p + "/checkline")
                                            : 0;
                std::printf("%-24s %12.1f %12.1f %10.2f %13.2f %10.1f %14.2f %8.2f\n", p.c_str(),
                            check / 1e3, read / 1e3, check / read, time("/portable") / read,
                            time("/literal") / check,
                            times.has(p + "/copy") ? check / (read + time("/copy")) : 0.0,
                            vs_small);
            }
        }
    }
}

// --paired: the check and the read floor timed in turn, a batch of each per round, so that
// whatever slows a shared machine for a while slows both. The fastest of each (the times printed)
// is what the code costs when nothing else runs beside it; the median of the rounds' ratios is
// what it costs in the company it had.
template <class CharT>
void print_paired(const text_case &c, std::size_t size, const char *encoding, int rounds)
{
    const std::basic_string_view<CharT> line(text_for<CharT>(c, size));
    const int batch = size == big ? 1 : 8;
    const auto time = [batch](auto &&what) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < batch; ++i)
            what();
        const std::chrono::duration<double, std::micro> spent =
            std::chrono::steady_clock::now() - start;
        return spent.count() / batch;
    };
    std::vector<double> checks, reads, ratios;
    for (int r = 0; r < rounds; ++r) {
        checks.push_back(time([&] { check_once(line); }));
        reads.push_back(time([&] { read_once(line); }));
        ratios.push_back(checks.back() / reads.back());
    }
    const double check = *std::min_element(checks.begin(), checks.end());
    const double read = *std::min_element(reads.begin(), reads.end());
    std::nth_element(ratios.begin(), ratios.begin() + rounds / 2, ratios.end());
    std::printf("%-24s %12.1f %12.1f %10.2f %12.2f\n", benchmark_name(encoding, size, c).c_str(),
                check, read, check / read, ratios[rounds / 2]);
}

// Runs --paired[=64KB|=100MB]: both sizes, or the one named; rounds 0 for the default number.
int run_paired(const char *sizes, int rounds)
{
    if (*sizes != '\0' && std::strcmp(sizes, "=64KB") != 0 && std::strcmp(sizes, "=100MB") != 0) {
        std::fprintf(stderr, "check_bench: --paired takes =64KB or =100MB, not %s\n", sizes);
        return 2;
    }
    std::printf("\nscans: %s; the check and the read timed in turn\n", chosen->name);
    std::printf("%-24s %12s %12s %10s %12s\n", "text", "check us", "read us", "check/read",
                "median ratio");
    for (const char *encoding : {"utf8", "utf16"})
        for (const std::size_t size : {big, small}) {
            if (*sizes != '\0' && std::strcmp(sizes, size == big ? "=100MB" : "=64KB") != 0)
                continue;
            const int n = rounds > 0 ? rounds : size == big ? 9 : 301;
            for (const text_case &c : cases) {
                if (std::strcmp(encoding, "utf8") == 0)
                    print_paired<char>(c, size, encoding, n);
                else
                    print_paired<char16_t>(c, size, encoding, n);
            }
        }
    return 0;
}

long peak_rss_kib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// --peak-memory ENCODING fast|literal: checks 100 MB of "(" once and prints how much the peak
// resident memory grew beyond the text and the report.
template <class CharT> int peak_memory(bool literal)
{
    const long before = peak_rss_kib();
    const std::basic_string<CharT> text = bench::all_open<CharT>(big);
    const std::basic_string_view<CharT> line(text);
    // The check makes its report in the text it is given: a copy here, with room for the message,
    // which becomes the report.
    std::basic_string<CharT> copy;
    if (!literal) {
        copy.reserve(text.size() + balance::right_message<CharT>.size());
        copy.assign(text);
    }
    const auto report = literal ? reference::checkline(line) : balance::checkline(std::move(copy));
    benchmark::DoNotOptimize(report.data());
    const double mib = 1024.0 * 1024.0;
    const double text_mib = double(text.size() * sizeof(CharT)) / mib;
    const double report_mib = double(report.size() * sizeof(CharT)) / mib;
    const double grown_mib = double(peak_rss_kib() - before) / 1024.0;
    std::printf(
        "%s %s: peak grew %.1f MiB; text %.1f MiB + report %.1f MiB; beyond them %.1f MiB\n",
        sizeof(CharT) == 1 ? "utf8" : "utf16", literal ? "literal" : "checkline", grown_mib,
        text_mib, report_mib, grown_mib - text_mib - report_mib);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--peak-memory") == 0) {
        const bool literal = std::strcmp(argv[3], "literal") == 0;
        return std::strcmp(argv[2], "utf16") == 0 ? peak_memory<char16_t>(literal)
                                                  : peak_memory<char>(literal);
    }
    if (!choose_scans(argc, argv))
        return 2;
    // --paired[=SIZE] [--paired-rounds=N] [--text-offset=N]
    const char *paired = nullptr;
    int rounds = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--text-offset=", 14) == 0)
            text_offset = std::size_t(std::atoi(argv[i] + 14));
        else if (std::strncmp(argv[i], "--paired-rounds=", 16) == 0)
            rounds = std::atoi(argv[i] + 16);
        else if (std::strncmp(argv[i], "--paired", 8) == 0)
            paired = argv[i] + 8;
    }
    if (paired != nullptr)
        return run_paired(paired, rounds);
    for (const std::size_t size : {big, small})
        for (const text_case &c : cases) {
            register_text<char>(c, size, "utf8");
            register_text<char16_t>(c, size, "utf16");
        }
    benchmark::Initialize(&argc, argv);
    bench::timing_reporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_ratios(reporter);
    benchmark::Shutdown();
    return 0;
}
