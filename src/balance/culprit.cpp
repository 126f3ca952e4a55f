// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the culprit with the block scans: whole blocks in place, a partial last block padded.
#include "culprit.h"

#include "block_scan.h"
#include "paren_scan.h"

#include <algorithm>
#include <array>

namespace balance {

namespace {

using detail::block_size;
using detail::nowhere;

template <class CharT>
culprit find(std::basic_string_view<CharT> line, const detail::scan_set &scans)
{
    constexpr bool utf8 = sizeof(CharT) == 1;
    const auto forward = [&scans](const CharT *text, std::size_t blocks, std::size_t &depth) {
        if constexpr (utf8)
            return scans.forward_utf8(text, blocks, depth);
        else
            return scans.forward_utf16(text, blocks, depth);
    };
    const auto backward = [&scans](const CharT *text, std::size_t blocks, std::size_t &waiting) {
        if constexpr (utf8)
            return scans.backward_utf8(text, blocks, waiting);
        else
            return scans.backward_utf16(text, blocks, waiting);
    };

    const std::size_t whole = line.size() / block_size;
    std::array<CharT, block_size> tail{}; // the last characters, padded with NUL, no parenthesis
    const auto rest = line.substr(whole * block_size);
    std::copy(rest.begin(), rest.end(), tail.begin());
    const std::size_t tail_blocks = rest.empty() ? 0 : 1;

    std::size_t depth = 0;
    if (const std::size_t pos = forward(line.data(), whole, depth); pos != nowhere)
        return {missing::left, pos};
    if (const std::size_t pos = forward(tail.data(), tail_blocks, depth); pos != nowhere)
        return {missing::left, whole * block_size + pos};
    if (depth == 0)
        return {missing::none, 0};

    // Everything after the last "(" left open is balanced, so it is the first "(" met going back
    // that no ")" after it closes.
    std::size_t waiting = 0;
    if (const std::size_t pos = backward(tail.data(), tail_blocks, waiting); pos != nowhere)
        return {missing::right, whole * block_size + pos};
    return {missing::right, backward(line.data(), whole, waiting)};
}

} // namespace

culprit find_culprit(std::string_view line)
{
    return find(line, detail::fastest_scans());
}
culprit find_culprit(std::u16string_view line)
{
    return find(line, detail::fastest_scans());
}

namespace detail {
culprit find_culprit_with(instructions set, std::string_view line)
{
    return find(line, scans_for(set));
}
culprit find_culprit_with(instructions set, std::u16string_view line)
{
    return find(line, scans_for(set));
}
} // namespace detail

} // namespace balance
