// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: arbitrary bytes, taken as UTF-8 as they are, malformed sequences and all.
#include "agrees_with_reference.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // libFuzzer's own buffer, of exactly size bytes.
    fuzz::agrees_with_reference(std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
