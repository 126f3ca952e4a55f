// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The loop over whole blocks of 64 characters, written once for every instruction set. It is
// inlined into each caller so that it is compiled with that caller's instruction set.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace balance::detail {

inline constexpr std::size_t block_size = 64;
inline constexpr std::size_t nowhere = ~std::size_t(0);

// Plain text is passed this many blocks to a test, about as much as one pass of memchr takes in.
inline constexpr std::size_t stretch_blocks = 8;

// How far ahead of the scan memory is asked for, within the text: the blocks' running sums keep
// too few reads in flight for the processor's own prefetching.
inline constexpr std::size_t prefetch_blocks = 32;

// What a block does to the depth, counting +1 for each "(" and -1 for each ")": its change across
// the block, and whether, counted from 0 at the block's start (or, asked from the end, at its
// end), it goes below the floor asked for before or after any of its characters.
struct block_steps
{
    int change;
    bool dips;
};

// The floor for a count of open parentheses: none lower is reached within a block, and it fits
// in a byte.
inline int floor_for(std::size_t count)
{
    return -int(std::min(count, block_size));
}

// The first ")" of a block that finds nothing open, depth "(" being open before it; and going
// back, the last "(" that none of the `waiting` ")" after the block, nor one after it in the
// block, closes. Walked character by character, which happens once in a whole text.
template <class CharT> unsigned first_unmatched_close(const CharT *block, std::size_t depth)
{
    for (unsigned i = 0; i < block_size; ++i) {
        if (block[i] == CharT('('))
            ++depth;
        else if (block[i] == CharT(')') && depth-- == 0)
            return i;
    }
    return block_size;
}

template <class CharT> unsigned last_unmatched_open(const CharT *block, std::size_t waiting)
{
    for (unsigned i = block_size; i-- > 0;) {
        if (block[i] == CharT(')'))
            ++waiting;
        else if (block[i] == CharT('(') && waiting-- == 0)
            return i;
    }
    return block_size;
}

// Blocks gives, for the block at p, steps(p, floor, from_end) and any_in_stretch(p): whether the
// stretch_blocks blocks from p hold any parenthesis. A block is passed whole unless the depth can
// reach zero inside it, which happens at most once in a text: at the culprit.
template <class Blocks, class CharT>
[[gnu::always_inline]] inline std::size_t scan_forward(const CharT *text, std::size_t blocks,
                                                       std::size_t &depth)
{
    for (std::size_t b = 0; b < blocks;) {
        while (b + stretch_blocks <= blocks && !Blocks::any_in_stretch(text + b * block_size))
            b += stretch_blocks;
        for (const std::size_t end = std::min(blocks, b + stretch_blocks); b < end; ++b) {
            const CharT *block = text + b * block_size;
            if (b + prefetch_blocks < blocks)
                __builtin_prefetch(block + prefetch_blocks * block_size);
            const block_steps s = Blocks::steps(block, floor_for(depth), false);
            if (s.dips)
                return b * block_size + first_unmatched_close(block, depth);
            depth += std::size_t(s.change); // wraps as it should for a negative change
        }
    }
    return nowhere;
}

// Going back from the end, waiting counts the ")" whose "(" is still to come.
template <class Blocks, class CharT>
[[gnu::always_inline]] inline std::size_t scan_backward(const CharT *text, std::size_t blocks,
                                                        std::size_t &waiting)
{
    for (std::size_t b = blocks; b-- > 0;) {
        const CharT *block = text + b * block_size;
        if (b >= prefetch_blocks)
            __builtin_prefetch(block - prefetch_blocks * block_size);
        const block_steps s = Blocks::steps(block, floor_for(waiting), true);
        if (s.dips)
            return b * block_size + last_unmatched_open(block, waiting);
        waiting -= std::size_t(s.change);
    }
    return nowhere;
}

} // namespace balance::detail
