// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the culprit with the block scans: whole blocks in place, a partial last block padded.
//
// How it works. The text is read in blocks of 64 characters; a vector scan takes a chunk of several
// blocks at once. A long stretch with no parenthesis at all is passed over with one cheap test for
// any "(" or ")" in it. For every other block the scan works out how the depth (the number of "("
// still open) changes across the block, and whether it drops below zero anywhere inside it; the
// vector scans answer both for a whole chunk from running sums of +1 and -1 over 16-character
// segments (scan_loop.h has the loop, portable_scans.cpp and vector_scans.cpp the blocks). Only
// the one block or segment where the depth drops below zero is walked character by character: it
// holds the first ")" with no "(" before it. A text that ends with "(" still open is then scanned
// the same way back from its end, counting the ")" that wait for their "(": the block where that
// count drops below zero holds the last "(" left open. The scans of the best instruction set this
// processor runs (portable C++, SSSE3, SSE4, AVX2 or AVX-512) are chosen once, the first time a
// text is checked.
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
