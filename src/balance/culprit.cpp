// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the culprit with the block scans: whole blocks in place, a partial last block padded.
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
    const std::size_t whole = line.size() / block_size;
    std::array<CharT, block_size> tail{}; // the last characters, padded with NUL, no parenthesis
    const auto rest = line.substr(whole * block_size);
    std::copy(rest.begin(), rest.end(), tail.begin());
    const std::size_t tail_blocks = rest.empty() ? 0 : 1;

    std::size_t depth = 0;
    if (const std::size_t pos = scans.forward(line.data(), whole, depth); pos != nowhere)
        return {missing::left, pos};
    if (const std::size_t pos = scans.forward(tail.data(), tail_blocks, depth); pos != nowhere)
        return {missing::left, whole * block_size + pos};
    if (depth == 0)
        return {missing::none, 0};

    // Everything after the last "(" left open is balanced, so it is the first "(" met going back
    // that no ")" after it closes.
    std::size_t waiting = 0;
    if (const std::size_t pos = scans.backward(tail.data(), tail_blocks, waiting); pos != nowhere)
        return {missing::right, whole * block_size + pos};
    return {missing::right, scans.backward(line.data(), whole, waiting)};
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
