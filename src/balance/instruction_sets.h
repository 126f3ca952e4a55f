// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The scans over whole blocks for each instruction set that they are built for, and the choice
// among them: plain C++ that runs anywhere, and the vector scans of each target Highway builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace balance::detail {

// The scans over `blocks` blocks of 64 characters from text, in whole multiples of at_once
// characters (at most most_at_once), which they decide together. forward starts with count "("
// open and returns the position of the first ")" that finds none open, leaving count as it is
// after the blocks; backward goes back from the end with count ")" still to be matched and returns
// the position of the last "(" that no ")" after it closes. Either returns nowhere if none is.
template <class CharT> struct scan_set
{
    using scan = std::size_t (*)(const CharT *text, std::size_t blocks, std::size_t &count);
    std::size_t at_once;
    scan forward, backward;
};

struct instruction_set_scans
{
    std::int64_t target = 0; // Highway's bit for the target, 0 for the portable scans
    const char *name;        // Highway's name for it, or "portable"
    scan_set<char> utf8;
    scan_set<char16_t> utf16;
};

// The scans of each instruction set that they are built for and this processor runs, chosen once:
// the portable ones first, the fastest last.
const std::vector<instruction_set_scans> &usable_scans();

// Plain C++, eight bytes at a time.
extern const instruction_set_scans portable_scans;

} // namespace balance::detail
