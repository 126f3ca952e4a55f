// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The scans over whole blocks of 64 characters that find an unmatched parenthesis, built for
// several instruction sets: plain C++ that runs anywhere, and vector forms for x86 processors.
#pragma once

#include <cstddef>
#include <vector>

namespace balance::detail {

// Scans `blocks` blocks of 64 characters from text forward, depth being the number of "(" open
// before them; returns the position of the first ")" that finds none open, or nowhere, and leaves
// depth as it is after them.
template <class CharT>
using forward_scan = std::size_t (*)(const CharT *text, std::size_t blocks, std::size_t &depth);

// Scans back from the end, waiting being the number of ")" after the blocks still to be matched;
// returns the position of the last "(" that no ")" after it closes, or nowhere.
template <class CharT>
using backward_scan = std::size_t (*)(const CharT *text, std::size_t blocks, std::size_t &waiting);

struct scan_set
{
    forward_scan<char> forward_utf8;
    forward_scan<char16_t> forward_utf16;
    backward_scan<char> backward_utf8;
    backward_scan<char16_t> backward_utf16;
};

enum class instructions { portable, ssse3, sse4, avx2, avx512 };

// The instruction sets that the scans are built for and this processor runs, the fastest last.
std::vector<instructions> usable_instructions();

// The scans for one of the usable instruction sets.
const scan_set &scans_for(instructions set);

// The scans for the fastest usable instruction set, chosen once.
const scan_set &fastest_scans();

// Plain C++, eight bytes at a time.
extern const scan_set portable_scans;

} // namespace balance::detail
