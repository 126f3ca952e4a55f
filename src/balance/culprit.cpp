// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the culprit with the block scans: whole blocks in place, a partial last block padded.
//
// How it works. The text is read in blocks of 64 characters, or chunks of several blocks. A stretch
// with no parenthesis is passed with one cheap test for any; elsewhere the scan works out how each
// block changes the depth (the number of "(" still open) and whether the depth drops below zero
// inside it, from running sums of +1 and -1 (scan_loop.h has the loop, portable_scans.cpp and
// vector_scans.cpp the blocks). Only where it drops is the text walked character by character, to
// the first ")" with no "(" before it. A text left with "(" open is scanned the same way back from
// its end, counting the ")" that wait for their "(", to the last "(" left open. The vector scans
// are built for every target Highway builds; the best one this processor runs is chosen once.
#include "culprit.h"

#include "instruction_sets.h"
#include "scan_loop.h"

#include <algorithm>
#include <array>

namespace balance {

namespace {

using detail::block_size;
using detail::nowhere;

template <class CharT>
culprit find(std::basic_string_view<CharT> line, const detail::scan_set<CharT> &scans)
{
    const std::size_t whole = line.size() / scans.at_once * scans.at_once;
    const auto rest = line.substr(whole);
    const std::size_t blocks = whole / block_size;
    const std::size_t tail_blocks = rest.empty() ? 0 : scans.at_once / block_size;
    std::array<CharT, detail::most_at_once> tail; // the last characters, padded with NUL
    std::fill(std::copy(rest.begin(), rest.end(), tail.begin()),
              tail.begin() + tail_blocks * block_size, CharT());

    std::size_t depth = 0;
    if (const std::size_t pos = scans.forward(line.data(), blocks, depth); pos != nowhere)
        return {missing::left, pos};
    if (const std::size_t pos = scans.forward(tail.data(), tail_blocks, depth); pos != nowhere)
        return {missing::left, whole + pos};
    if (depth == 0)
        return {missing::none, 0};

    // Everything after the last "(" left open is balanced, so it is the first "(" met going back
    // that no ")" after it closes.
    std::size_t waiting = 0;
    if (const std::size_t pos = scans.backward(tail.data(), tail_blocks, waiting); pos != nowhere)
        return {missing::right, whole + pos};
    return {missing::right, scans.backward(line.data(), blocks, waiting)};
}

} // namespace

culprit find_culprit(std::string_view line)
{
    return find(line, detail::usable_scans().back().utf8);
}
culprit find_culprit(std::u16string_view line)
{
    return find(line, detail::usable_scans().back().utf16);
}

namespace detail {
culprit find_culprit_with(const instruction_set_scans &scans, std::string_view line)
{
    return find(line, scans.utf8);
}
culprit find_culprit_with(const instruction_set_scans &scans, std::u16string_view line)
{
    return find(line, scans.utf16);
}
} // namespace detail

} // namespace balance
