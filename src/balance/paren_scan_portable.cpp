// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The block scans in plain C++: each 64-bit word holds eight UTF-8 bytes or four UTF-16 units.
#include "block_scan.h"
#include "paren_scan.h"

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

// The top bit of every lane gathered into the lowest lanes: the partial products of the multiply
// land on distinct bits, so nothing carries.
template <class CharT> std::uint64_t lane_bits(std::uint64_t lane_mask)
{
    using lanes = lanes_of<CharT>;
    constexpr std::uint64_t gather = [] {
        std::uint64_t g = 0;
        for (unsigned i = 0; i < lanes::count; ++i)
            g |= std::uint64_t(1) << (64 - lanes::count - (lanes::bits - 1) * i);
        return g;
    }();
    return ((lane_mask >> (lanes::bits - 1)) * gather) >> (64 - lanes::count);
}

template <class CharT> block_masks masks(const CharT *block)
{
    constexpr unsigned lanes = lanes_of<CharT>::count;
    block_masks m{0, 0};
    for (unsigned w = 0; w < block_size / lanes; ++w) {
        const std::uint64_t word = load(block + lanes * w);
        const std::uint64_t paren = paren_lanes<CharT>(word);
        if (paren == 0)
            continue;
        const std::uint64_t close = zero_lanes<CharT>(word ^ (lanes_of<CharT>::ones * 0x29));
        m.open |= lane_bits<CharT>(paren & ~close) << (lanes * w);
        m.close |= lane_bits<CharT>(close) << (lanes * w);
    }
    return m;
}

template <class CharT> bool any_in_stretch(const CharT *blocks)
{
    std::uint64_t any = 0;
    for (unsigned w = 0; w < stretch_blocks * block_size / lanes_of<CharT>::count; ++w)
        any |= paren_lanes<CharT>(load(blocks + lanes_of<CharT>::count * w));
    return any != 0;
}

template <class CharT>
std::size_t forward(const CharT *text, std::size_t blocks, std::size_t &depth)
{
    return scan_forward(text, blocks, depth, masks<CharT>, any_in_stretch<CharT>);
}

template <class CharT>
std::size_t backward(const CharT *text, std::size_t blocks, std::size_t &waiting)
{
    return scan_backward(text, blocks, waiting, masks<CharT>);
}

} // namespace

const scan_set portable_scans = {forward<char>, forward<char16_t>, backward<char>,
                                 backward<char16_t>};

} // namespace balance::detail
