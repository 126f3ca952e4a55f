// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the benchmarks check: code-like, without parentheses, deeply nested, dense, failing.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace bench {

// Appends one code point in the string's own encoding (UTF-8 bytes or UTF-16 units).
template <class CharT> void append_code_point(std::basic_string<CharT> &text, char32_t c)
{
    if constexpr (sizeof(CharT) == 1) {
        if (c < 0x80) {
            text += CharT(c);
        } else if (c < 0x800) {
            text += CharT(0xC0 | (c >> 6));
            text += CharT(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += CharT(0xE0 | (c >> 12));
            text += CharT(0x80 | ((c >> 6) & 0x3F));
            text += CharT(0x80 | (c & 0x3F));
        } else {
            text += CharT(0xF0 | (c >> 18));
            text += CharT(0x80 | ((c >> 12) & 0x3F));
            text += CharT(0x80 | ((c >> 6) & 0x3F));
            text += CharT(0x80 | (c & 0x3F));
        }
    } else {
        if (c < 0x10000) {
            text += CharT(c);
        } else {
            text += CharT(0xD800 + ((c - 0x10000) >> 10));
            text += CharT(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
}

// Text like program source of `size` code units: about one parenthesis in ten characters, nesting
// at most three deep, lines of words with the odd non-ASCII letter; balanced when `parens` is set,
// and without any parenthesis otherwise.
template <class CharT> std::basic_string<CharT> code_like(std::size_t size, bool parens)
{
    std::mt19937 random(42);
    std::basic_string<CharT> text;
    text.reserve(size + 8);
    std::size_t depth = 0;
    const char32_t others[] = {U' ', U' ', U',', U'\n', U'=', U'é', U'😀', U'[', U']', U'x'};
    while (text.size() + depth + 4 < size) {
        const unsigned roll = random() % 100;
        if (parens && roll < 10) {
            const bool open = depth == 0 || (depth < 3 && random() % 2);
            text += CharT(open ? '(' : ')');
            depth = open ? depth + 1 : depth - 1;
        } else if (roll < 70) {
            text += CharT('a' + random() % 26);
        } else {
            append_code_point(text, others[random() % std::size(others)]);
        }
    }
    text.append(depth, CharT(')'));
    text.resize(size, CharT(' '));
    return text;
}

template <class CharT> std::basic_string<CharT> nested(std::size_t size)
{
    std::basic_string<CharT> text(size / 2, CharT('('));
    text.append(size - size / 2, CharT(')'));
    return text;
}

// Balanced up to its last character, a ")" with nothing open: the report is the whole text.
template <class CharT> std::basic_string<CharT> missing_left_last(std::size_t size)
{
    std::basic_string<CharT> text = nested<CharT>(size - 1);
    text += CharT(')');
    return text;
}

template <class CharT> std::basic_string<CharT> all_open(std::size_t size)
{
    return std::basic_string<CharT>(size, CharT('('));
}

// `first`, then `unit` as many times as it fits whole, then spaces: `size` code units of ASCII.
template <class CharT>
std::basic_string<CharT> repeated(std::size_t size, std::string_view unit,
                                  std::string_view first = "")
{
    std::basic_string<CharT> text(first.begin(), first.end());
    text.reserve(size);
    while (text.size() + unit.size() <= size)
        text.append(unit.begin(), unit.end());
    text.resize(size, CharT(' '));
    return text;
}

// A ")" at position 10 with nothing open, then code-like text: the check must stop there.
template <class CharT> std::basic_string<CharT> early_culprit(std::size_t size)
{
    std::basic_string<CharT> text = code_like<CharT>(size, true);
    for (std::size_t i = 0; i < 10; ++i)
        text[i] = CharT('a');
    text[10] = CharT(')');
    return text;
}

} // namespace bench
