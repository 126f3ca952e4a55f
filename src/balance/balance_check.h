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
template <class CharT> inline constexpr auto line_feed = widen<CharT>("\n");
template <class CharT>
inline constexpr auto left_message = widen<CharT>("Missing left parenthesis");
template <class CharT>
inline constexpr auto right_message = widen<CharT>("Missing right parenthesis");

template <class CharT, std::size_t N>
constexpr std::basic_string_view<CharT> view(const std::array<CharT, N> &text)
{
    return {text.data(), N};
}

// A failure report: the text up to and including the culprit, a line feed and the message. The
// report is reserved once and the prefix copied once, since it can be as long as the whole text.
template <class CharT, class Report, std::size_t N>
Report failure(std::basic_string_view<CharT> line, std::size_t pos,
               const std::array<CharT, N> &message)
{
    const auto prefix = line.substr(0, pos + 1);
    Report report;
    report.reserve(prefix.size() + 1 + N);
    report.append(prefix);
    report.append(view(line_feed<CharT>));
    report.append(view(message));
    return report;
}

template <class CharT> std::basic_string_view<CharT> failure_message(missing kind)
{
    return kind == missing::left ? view(left_message<CharT>) : view(right_message<CharT>);
}

} // namespace detail

// Report is any string type that can reserve and append views of CharT: std::basic_string<CharT>,
// or QString for UTF-16, so that a caller gets the report in its own string type without a copy.

// The first pos + 1 characters of line, a line feed and "Missing left parenthesis".
template <class CharT, class Report = std::basic_string<CharT>>
Report missing_left(std::basic_string_view<CharT> line, std::size_t pos)
{
    return detail::failure<CharT, Report>(line, pos, detail::left_message<CharT>);
}

// The first pos + 1 characters of line, a line feed and "Missing right parenthesis".
template <class CharT, class Report = std::basic_string<CharT>>
Report missing_right(std::basic_string_view<CharT> line, std::size_t pos)
{
    return detail::failure<CharT, Report>(line, pos, detail::right_message<CharT>);
}

// The report for line whose culprit, found by find_culprit, is `found`.
template <class CharT, class Report = std::basic_string<CharT>>
Report report_for(std::basic_string_view<CharT> line, culprit found)
{
    switch (found.kind) {
    case missing::left:
        return missing_left<CharT, Report>(line, found.pos);
    case missing::right:
        return missing_right<CharT, Report>(line, found.pos);
    case missing::none:
        break;
    }
    Report report;
    report.append(detail::view(detail::balanced<CharT>));
    return report;
}

// The check report for line: "Parents are balanced", or the text up to the first ")" that has no
// "(" before it with "Missing left parenthesis", or the text up to the last "(" left open with
// "Missing right parenthesis". Positions count code units: UTF-8 bytes or UTF-16 units, which
// gives the same report, since neither parenthesis occurs inside another character's encoding.
template <class CharT, class Report = std::basic_string<CharT>>
Report checkline(std::basic_string_view<CharT> line)
{
    return report_for<CharT, Report>(line, find_culprit(line));
}

// checkline's report made in place of the text itself, for a caller that owns it: the text is cut
// just after the culprit and the message appended, so a huge text is never held twice. line
// views text, which is a std::basic_string<CharT> or, for UTF-16, a QString. Returns the culprit,
// whose position in the report is the same as in the text.
template <class CharT, class Text>
culprit checkline_in_place(Text &text, std::basic_string_view<CharT> line)
{
    const culprit found = find_culprit(line);
    if (found.kind == missing::none) {
        text = Text();
        text.append(detail::view(detail::balanced<CharT>));
        return found;
    }
    text.resize(found.pos + 1); // keeps the buffer: the report is written over the text
    text.append(detail::view(detail::line_feed<CharT>));
    text.append(detail::failure_message<CharT>(found.kind));
    return found;
}

} // namespace balance
