// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Decides whether a text's round parentheses are balanced and builds the check report.
#pragma once

#include "culprit.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

namespace balance {

// The code unit of a text: char (UTF-8) or char16_t (UTF-16). Text is a std::basic_string of
// either, or another string of 16-bit characters with the same members (the toolkit's), each of
// which holds one UTF-16 unit and nothing else.
template <class Text>
using unit_of =
    std::conditional_t<sizeof(*std::declval<const Text &>().data()) == 1, char, char16_t>;

// A text's code units, in place (through the const data(), which never copies), as find_culprit
// reads them.
template <class Text> std::basic_string_view<unit_of<Text>> code_units(const Text &text)
{
    static_assert(sizeof(*text.data()) == sizeof(unit_of<Text>));
    return {reinterpret_cast<const unit_of<Text> *>(text.data()), std::size_t(text.size())};
}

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

// line made into a failure report in its own buffer: cut just after pos, which keeps the buffer,
// then message added.
template <class Text, std::size_t N>
Text failure(Text line, std::size_t pos, const std::array<unit_of<Text>, N> &message)
{
    line.resize(decltype(line.size())(pos + 1));
    line.append(std::basic_string_view<unit_of<Text>>(message.data(), N));
    return line;
}

} // namespace detail

// The report's own texts: the whole of a balanced text's, and what follows the culprit in the
// others.
template <class CharT>
inline constexpr auto balanced = detail::widen<CharT>("Parents are balanced");
template <class CharT>
inline constexpr auto left_message = detail::widen<CharT>("\nMissing left parenthesis");
template <class CharT>
inline constexpr auto right_message = detail::widen<CharT>("\nMissing right parenthesis");

// The first pos + 1 characters of line, a line feed and "Missing left parenthesis".
template <class Text> Text missing_left(Text line, std::size_t pos)
{
    return detail::failure(std::move(line), pos, left_message<unit_of<Text>>);
}

// The first pos + 1 characters of line, a line feed and "Missing right parenthesis".
template <class Text> Text missing_right(Text line, std::size_t pos)
{
    return detail::failure(std::move(line), pos, right_message<unit_of<Text>>);
}

// The check report for line, whose culprit (see find_culprit) is found. A balanced text's report
// takes the place of the text, which goes at once.
template <class Text> Text report(Text line, culprit found)
{
    switch (found.kind) {
    case missing::left:
        return missing_left(std::move(line), found.pos);
    case missing::right:
        return missing_right(std::move(line), found.pos);
    case missing::none:
        break;
    }
    const auto &message = balanced<unit_of<Text>>;
    line = Text();
    line.append(std::basic_string_view<unit_of<Text>>(message.data(), message.size()));
    return line;
}

// The check report for line: "Parents are balanced", or the text up to the first ")" that has no
// "(" before it with "Missing left parenthesis", or the text up to the last "(" left open with
// "Missing right parenthesis". Positions count code units: UTF-8 bytes or UTF-16 units, which
// gives the same report, since neither parenthesis occurs inside another character's encoding.
// The report is made in line's own buffer: a text moved in is reused, and a huge one never held
// twice.
template <class Text> Text checkline(Text line)
{
    const culprit found = find_culprit(code_units(line));
    return report(std::move(line), found);
}

} // namespace balance
