// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The check exactly as first written down: a stack of positions. The tests' reference, not used
// by the program.
#pragma once

#include <stack>
#include <string>
#include <string_view>

namespace reference {

template <class CharT> std::basic_string<CharT> widened(std::string_view ascii)
{
    return std::basic_string<CharT>(ascii.begin(), ascii.end());
}

template <class CharT>
std::basic_string<CharT> report(std::basic_string_view<CharT> line, long pos,
                                std::string_view message)
{
    return std::basic_string<CharT>(line.substr(0, std::size_t(pos) + 1)) + CharT('\n') +
           widened<CharT>(message);
}

template <class CharT> std::basic_string<CharT> checkline(std::basic_string_view<CharT> line)
{
    long pos = -1;
    std::stack<long> lefts;
    for (const CharT c : line) {
        ++pos;
        if (c == CharT('(')) {
            lefts.push(pos);
        } else if (c == CharT(')')) {
            if (lefts.empty())
                return report(line, pos, "Missing left parenthesis");
            lefts.pop();
        }
    }
    if (!lefts.empty())
        return report(line, lefts.top(), "Missing right parenthesis");
    return widened<CharT>("Parents are balanced");
}

} // namespace reference
