// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Decides whether a text's round parentheses are balanced and builds the check report.
#pragma once

#include "culprit.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace balance {

namespace detail {

// The messages are ASCII: spelt once, widened at compile time for each character type.
template <class CharT, std::size_t N>
constexpr std::array<CharT, N - 1> widen(const char (&text)[N])
{
    std::array<CharT, N - 1> wide{};
    for (std::size_t i = 0; i + 1 < N; ++i)
        wide[i] = static_cast<CharT>(text[i]);
    return wide;
}

template <class CharT> inline constexpr auto balanced = widen<CharT>("Parents are balanced");
template <class CharT>
inline constexpr auto left_message = widen<CharT>("\nMissing left parenthesis");
template <class CharT>
inline constexpr auto right_message = widen<CharT>("\nMissing right parenthesis");

template <class CharT, std::size_t N>
constexpr std::basic_string_view<CharT> view(const std::array<CharT, N> &text)
{
    return {text.data(), N};
}

// What follows the culprit in a failure report (a line feed and the message), or the whole report
// of a balanced text.
template <class CharT> constexpr std::basic_string_view<CharT> ending(missing kind)
{
    switch (kind) {
    case missing::left:
        return view(left_message<CharT>);
    case missing::right:
        return view(right_message<CharT>);
    case missing::none:
        break;
    }
    return view(balanced<CharT>);
}

} // namespace detail

// Makes text, the checked text itself or at least its part up to the culprit found in it, into its
// check report, for a caller that owns the text: cut just after the culprit (keeping the buffer),
// or emptied for a balanced text, then the message added; a huge text is never held twice. Text
// is a std::basic_string<CharT> or, for UTF-16, a QString; the culprit's position in the report
// is the same as in the text.
template <class CharT, class Text> void make_report_in_place(Text &text, culprit found)
{
    if (found.kind == missing::none)
        text = Text();
    else
        text.resize(found.pos + 1);
    text.append(detail::ending<CharT>(found.kind));
}

// The report for line whose culprit, found by find_culprit, is `found`. It is reserved once and
// the prefix copied once, since it can be as long as the whole text.
template <class CharT>
std::basic_string<CharT> report_for(std::basic_string_view<CharT> line, culprit found)
{
    std::basic_string<CharT> report;
    if (found.kind != missing::none) {
        report.reserve(found.pos + 1 + detail::right_message<CharT>.size());
        report.assign(line.substr(0, found.pos + 1));
    }
    make_report_in_place<CharT>(report, found);
    return report;
}

// The first pos + 1 characters of line, a line feed and "Missing left parenthesis".
template <class CharT>
std::basic_string<CharT> missing_left(std::basic_string_view<CharT> line, std::size_t pos)
{
    return report_for(line, {missing::left, pos});
}

// The first pos + 1 characters of line, a line feed and "Missing right parenthesis".
template <class CharT>
std::basic_string<CharT> missing_right(std::basic_string_view<CharT> line, std::size_t pos)
{
    return report_for(line, {missing::right, pos});
}

// The check report for line: "Parents are balanced", or the text up to the first ")" that has no
// "(" before it with "Missing left parenthesis", or the text up to the last "(" left open with
// "Missing right parenthesis". Positions count code units: UTF-8 bytes or UTF-16 units, which
// gives the same report, since neither parenthesis occurs inside another character's encoding.
template <class CharT> std::basic_string<CharT> checkline(std::basic_string_view<CharT> line)
{
    return report_for(line, find_culprit(line));
}

} // namespace balance
