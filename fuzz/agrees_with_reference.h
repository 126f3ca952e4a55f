// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What both fuzz targets check: every way of making the report gives the reference's report.
#pragma once

#include "balance_check.h"
#include "instruction_sets.h"
#include "reference_check.h"

#include <string>
#include <string_view>

namespace fuzz {

// Traps rather than returns, so that libFuzzer reports the input as a crash and keeps it.
inline void require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// line should view storage of exactly its size, so that AddressSanitizer sees any read past it.
template <class CharT> void agrees_with_reference(std::basic_string_view<CharT> line)
{
    const std::basic_string<CharT> expected = reference::checkline(line);
    const std::basic_string<CharT> text(line);
    require(balance::checkline(text) == expected);
    for (const auto &scans : balance::detail::usable_scans())
        require(balance::report(text, balance::detail::find_culprit_with(scans, line)) == expected);
}

} // namespace fuzz
