// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The block scans in plain C++. Plain text is passed a 64-bit word at a time: eight UTF-8 bytes or
// four UTF-16 units.
#include "instruction_sets.h"
#include "scan_loop.h"

#include <algorithm>
#include <cstring>

namespace balance::detail {

namespace {

template <class CharT> struct lanes_of
{
    static constexpr unsigned count = 8 / sizeof(CharT);
    static constexpr unsigned bits = 64 / count;
    static constexpr std::uint64_t ones = ~std::uint64_t(0) / ((std::uint64_t(1) << bits) - 1);
    static constexpr std::uint64_t high = ones << (bits - 1);
};

std::uint64_t load(const void *p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word); // little-endian: the first character is the lowest lane
    return word;
}

// The top bit of each lane, set exactly where the lane of x is zero; no carry crosses lanes.
template <class CharT> std::uint64_t zero_lanes(std::uint64_t x)
{
    constexpr std::uint64_t low = ~lanes_of<CharT>::high;
    return ~(((x & low) + low) | x) & lanes_of<CharT>::high;
}

// "(" is 0x28 and ")" 0x29: a parenthesis is whatever reads 0x29 once its low bit is set.
template <class CharT> std::uint64_t paren_lanes(std::uint64_t word)
{
    constexpr std::uint64_t ones = lanes_of<CharT>::ones;
    return zero_lanes<CharT>((word | ones) ^ (ones * 0x29));
}

template <class CharT> struct portable_blocks
{
    static constexpr std::size_t size = block_size;

    template <std::size_t length> static bool any_in_stretch(const CharT *stretch)
    {
        std::uint64_t any = 0;
        for (std::size_t w = 0; w < length / lanes_of<CharT>::count; ++w)
            any |= paren_lanes<CharT>(load(stretch + lanes_of<CharT>::count * w));
        return any != 0;
    }

    // Nothing is summed ahead: the block is gone through when it is decided.
    using sums = const CharT *;
    static sums sum(const CharT *block) { return block; }

    // Character by character, without a branch: the compiler keeps both counts in registers.
    static block_steps decide(const CharT *block, std::size_t count, bool from_end)
    {
        const int floor = -int(std::min(count, block_size)); // none lower within a block
        int depth = 0;
        int lowest = 0;
        for (unsigned i = 0; i < block_size; ++i) {
            depth += int(block[i] == CharT('(')) - int(block[i] == CharT(')'));
            lowest = std::min(lowest, depth);
        }
        const bool dips = lowest < (from_end ? floor + depth : floor);
        return {.change = depth, .dips = dips, .plain = true, .length = block_size, .depth = count};
    }
};

} // namespace

const instruction_set_scans portable_scans = {
    .name = "portable",
    .utf8 = {block_size, scan_forward<portable_blocks<char>>, scan_backward<portable_blocks<char>>},
    .utf16 = {block_size, scan_forward<portable_blocks<char16_t>>,
              scan_backward<portable_blocks<char16_t>>}};

} // namespace balance::detail
