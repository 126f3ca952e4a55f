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

// The most characters that any scan decides at once: the vector scans take a chunk of 16 vectors.
inline constexpr std::size_t most_at_once = 16 * block_size;

// How far ahead memory is asked for, in a text too large for the caches: the scans keep too few
// reads in flight for the processor's own prefetching. In the caches it costs more than it gains.
inline constexpr std::size_t prefetch_blocks = 96;
inline constexpr std::size_t cached_bytes = std::size_t(1) << 20;

// Asks for every cache line of `size` characters from p, in the order that the scan goes: the
// vector scans read a chunk's rows out of order, which the processor's own prefetching does not
// follow, and going back it follows lines asked for from the last down.
template <std::size_t size, bool going_back = false, class CharT> void ask_for(const CharT *p)
{
    constexpr std::size_t bytes = size * sizeof(CharT);
    for (std::size_t line = 0; line < bytes; line += 64)
        __builtin_prefetch(reinterpret_cast<const char *>(p) +
                           (going_back ? bytes - 64 - line : line));
}

// What a block (or a vector scan's chunk) does to the depth, counting +1 for each "(" and -1 for
// each ")": its change across it, and whether the depth reaches below zero inside it, count "("
// being open before it (or, asked from the end, count ")" waiting after it).
struct block_steps
{
    int change = 0;
    bool dips = false;
    bool plain = false; // may hold no parenthesis: worth looking for plain stretches after it
    // Where it dips: the characters to walk, and the depth before them (going back, after them).
    std::size_t from = 0, length = 0, depth = 0;
};

// The walk through the one block where the depth drops below zero, character by character, which
// happens once in a whole text. Going forward, with depth "(" open before the block: the first ")"
// that finds none open. Going back, with depth ")" after the block still to be matched: the last
// "(" that none of them, nor any ")" after it in the block, closes.
template <bool back, class CharT>
std::size_t unmatched(const CharT *chars, std::size_t size, std::size_t depth)
{
    const CharT deeper(back ? ')' : '('), shallower(back ? '(' : ')');
    for (std::size_t k = 0; k < size; ++k) {
        const std::size_t i = back ? size - 1 - k : k;
        if (chars[i] == deeper)
            ++depth;
        else if (chars[i] == shallower && depth-- == 0)
            return i;
    }
    return size;
}

// The scan over whole blocks, for any instruction set. Blocks takes Blocks::size characters (a
// whole number of blocks) at a time: Blocks::sum(p) sums what they do to any depth, ahead of
// Blocks::decide(sums, count, from_end), which says what that is for this one; any_in_stretch
// says whether `length` characters hold a parenthesis. Each chunk is passed whole unless the
// depth drops below zero inside it, which happens at most once in a text: at the culprit.
template <class Blocks, class CharT>
[[gnu::always_inline]] inline std::size_t scan_forward(const CharT *text, std::size_t blocks,
                                                       std::size_t &depth)
{
    constexpr std::size_t at_once = Blocks::size / block_size;
    constexpr std::size_t stretch = std::max(stretch_blocks, at_once);
    const bool far = blocks * block_size * sizeof(CharT) > cached_bytes;
    // The blocks to scan before plain text is looked for again: doubled, up to a limit, each time a
    // look finds none, so that text that only seems plain costs few looks.
    std::size_t patience = stretch;
    for (std::size_t b = 0; b < blocks;) {
        const std::size_t looked_from = b;
        while (b + stretch <= blocks &&
               !Blocks::template any_in_stretch<stretch * block_size>(text + b * block_size))
            b += stretch;
        if (b == blocks)
            break;
        patience = b > looked_from ? stretch : std::min(2 * patience, 64 * stretch);
        // That many blocks at least, then on to the first chunk that may end in plain text.
        auto sums = Blocks::sum(text + b * block_size);
        const std::size_t from = b;
        for (bool plain = false; b < blocks && !(plain && b >= from + patience); b += at_once) {
            const CharT *chars = text + b * block_size;
            if (far && b + prefetch_blocks + at_once <= blocks)
                ask_for<Blocks::size>(chars + prefetch_blocks * block_size);
            // The first chunk is decided at once: a culprit near the start is found without delay.
            const CharT *ahead = b + 2 * at_once <= blocks ? chars + Blocks::size : chars;
            const auto next = b > from ? Blocks::sum(ahead) : sums;
            const block_steps s = Blocks::decide(sums, depth, false);
            if (s.dips)
                return b * block_size + s.from +
                       unmatched<false>(chars + s.from, s.length, s.depth);
            depth += std::size_t(s.change); // wraps as it should for a negative change
            plain = s.plain;
            sums = b > from ? next : Blocks::sum(ahead);
        }
    }
    return nowhere;
}

// Going back from the end, waiting counts the ")" whose "(" is still to come.
template <class Blocks, class CharT>
[[gnu::always_inline]] inline std::size_t scan_backward(const CharT *text, std::size_t blocks,
                                                        std::size_t &waiting)
{
    constexpr std::size_t at_once = Blocks::size / block_size;
    const bool far = blocks * block_size * sizeof(CharT) > cached_bytes;
    if (blocks < at_once)
        return nowhere;
    auto sums = Blocks::sum(text + (blocks - at_once) * block_size);
    for (std::size_t b = blocks; b >= at_once;) {
        b -= at_once;
        const CharT *chars = text + b * block_size;
        if (far && b >= prefetch_blocks)
            ask_for<Blocks::size, true>(chars - prefetch_blocks * block_size);
        const auto next = Blocks::sum(b >= at_once ? chars - Blocks::size : chars);
        const block_steps s = Blocks::decide(sums, waiting, true);
        if (s.dips)
            return b * block_size + s.from + unmatched<true>(chars + s.from, s.length, s.depth);
        waiting -= std::size_t(s.change);
        sums = next;
    }
    return nowhere;
}

} // namespace balance::detail
