// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finds where a text's round parentheses stop being balanced, and which kind is missing there.
#pragma once

#include <cstddef>
#include <string_view>

namespace balance {

enum class missing { none, left, right };

// kind is none for a balanced text; otherwise pos is the position of the culprit: the first ")"
// with no "(" open before it, or else the last "(" still open at the end.
struct culprit
{
    missing kind;
    std::size_t pos;
};

culprit find_culprit(std::string_view line);
culprit find_culprit(std::u16string_view line);

namespace detail {
struct instruction_set_scans;
// The same with the scans of one instruction set that this processor runs, for the tests.
culprit find_culprit_with(const instruction_set_scans &scans, std::string_view line);
culprit find_culprit_with(const instruction_set_scans &scans, std::u16string_view line);
} // namespace detail

} // namespace balance
