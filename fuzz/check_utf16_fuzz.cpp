// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: arbitrary bytes, each pair taken as a little-endian UTF-16 code unit, lone
// surrogates and all; an odd last byte is left out.
#include "agrees_with_reference.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A vector of exactly the units read, not a string, whose spare capacity and terminator would
    // hide a read past the end from AddressSanitizer.
    std::vector<char16_t> units(size / 2);
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    fuzz::agrees_with_reference(std::u16string_view(units.data(), units.size()));
    return 0;
}
