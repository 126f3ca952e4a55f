// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A console reporter that also keeps each benchmark's time, so that a benchmark can print the
// ratios against its baselines once everything has run.
#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

class timing_reporter : public benchmark::ConsoleReporter
{
public:
    // With cpu_time, each benchmark's time is the processor time of its thread, which other
    // processes on a shared machine disturb less than the time on the clock.
    explicit timing_reporter(bool cpu_time = false)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular), cpu_time(cpu_time)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions, the median, reported after the runs, stands for them.
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
                times[run.run_name.str()] =
                    cpu_time ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
        }
    }

    bool has(const std::string &name) const { return times.count(name) != 0; }
    // Time per iteration, in nanoseconds.
    double time(const std::string &name) const { return times.at(name); }

private:
    bool cpu_time;
    std::map<std::string, double> times;
};

} // namespace bench
