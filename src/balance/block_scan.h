// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The scan over whole blocks of 64 characters, written once for every way of making the blocks'
// masks. It is inlined into each caller so that it is compiled with that caller's instruction set
// (hardware popcount in the vector targets).
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace balance::detail {

inline constexpr std::size_t block_size = 64;
inline constexpr std::size_t nowhere = ~std::size_t(0);

// Plain text is passed this many blocks to a test, about as much as one pass of memchr takes in.
inline constexpr std::size_t stretch_blocks = 8;

// How far ahead of the scan memory is asked for: the block loop's mispredicted branches would
// otherwise keep too few reads in flight.
inline constexpr std::size_t prefetch_blocks = 32;

// Bit i is set where character i of the block is "(" (open) or ")" (close).
struct block_masks
{
    std::uint64_t open;
    std::uint64_t close;
};

// Going forward, depth counts the "(" still open. A block in which depth cannot reach zero (it is
// at least the block's number of ")") is passed with two popcounts; otherwise each ")" of the
// block is checked against the "(" before it. Returns the position of the first ")" that finds
// nothing open, or block_size.
[[gnu::always_inline]] inline unsigned forward_step(block_masks m, std::size_t &depth)
{
    const auto closes = std::size_t(std::popcount(m.close));
    if (depth < closes) {
        for (std::size_t closed = 0; m.close != 0; ++closed, m.close &= m.close - 1) {
            const std::uint64_t before = (m.close & -m.close) - 1;
            if (depth + std::size_t(std::popcount(m.open & before)) == closed)
                return unsigned(std::countr_zero(m.close));
        }
    }
    depth = depth + std::size_t(std::popcount(m.open)) - closes;
    return block_size;
}

// Going back from the end, waiting counts the ")" whose "(" is still to come: the mirror image.
// Returns the position of the first "(" met that nothing after it closes, or block_size.
[[gnu::always_inline]] inline unsigned backward_step(block_masks m, std::size_t &waiting)
{
    const auto opens = std::size_t(std::popcount(m.open));
    if (waiting < opens) {
        for (std::size_t opened = 0; m.open != 0; ++opened) {
            const unsigned pos = 63 - unsigned(std::countl_zero(m.open));
            const std::uint64_t after = pos == 63 ? 0 : ~std::uint64_t(0) << (pos + 1);
            if (waiting + std::size_t(std::popcount(m.close & after)) == opened)
                return pos;
            m.open &= ~(std::uint64_t(1) << pos);
        }
    }
    waiting = waiting + std::size_t(std::popcount(m.close)) - opens;
    return block_size;
}

// masks(p) gives the masks of the block at p; any_in_stretch(p) tells whether the stretch_blocks
// blocks from p hold any parenthesis.
template <class CharT, class Masks, class AnyInStretch>
[[gnu::always_inline]] inline std::size_t scan_forward(const CharT *text, std::size_t blocks,
                                                       std::size_t &depth, Masks masks,
                                                       AnyInStretch any_in_stretch)
{
    for (std::size_t b = 0; b < blocks;) {
        while (b + stretch_blocks <= blocks && !any_in_stretch(text + b * block_size))
            b += stretch_blocks;
        for (const std::size_t end = std::min(blocks, b + stretch_blocks); b < end; ++b) {
            __builtin_prefetch(text + (b + prefetch_blocks) * block_size);
            const unsigned at = forward_step(masks(text + b * block_size), depth);
            if (at < block_size)
                return b * block_size + at;
        }
    }
    return nowhere;
}

template <class CharT, class Masks>
[[gnu::always_inline]] inline std::size_t scan_backward(const CharT *text, std::size_t blocks,
                                                        std::size_t &waiting, Masks masks)
{
    for (std::size_t b = blocks; b-- > 0;) {
        const unsigned at = backward_step(masks(text + b * block_size), waiting);
        if (at < block_size)
            return b * block_size + at;
    }
    return nowhere;
}

} // namespace balance::detail
