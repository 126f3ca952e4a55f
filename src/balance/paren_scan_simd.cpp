// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The block scans in the vector instruction sets of x86 processors, and the choice among them.
#include "block_scan.h"
#include "paren_scan.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "paren_scan_simd.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#if HWY_ARCH_X86
#include <cpuid.h>
#endif

HWY_BEFORE_NAMESPACE();
namespace balance::detail::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Lane is uint8_t for UTF-8 and uint16_t for UTF-16. Every vector target holds a multiple of 8
// lanes, so each vector's mask bits fill whole bytes of a block's masks. The one-lane scalar
// target has no vectors to use and builds nothing here: the portable code serves instead.
#if HWY_TARGET != HWY_SCALAR

// "(" is 0x28 and ")" 0x29: a parenthesis is whatever reads 0x29 once its low bit is set.
template <class D, class Lane> auto is_paren(D d, const Lane *p)
{
    return hn::Eq(hn::Or(hn::LoadU(d, p), hn::Set(d, Lane(1))), hn::Set(d, Lane(')')));
}

template <class Lane> block_masks masks(const Lane *block)
{
    const hn::ScalableTag<Lane> d;
    block_masks m{0, 0};
    auto *open_bytes = reinterpret_cast<std::uint8_t *>(&m.open);
    auto *close_bytes = reinterpret_cast<std::uint8_t *>(&m.close);
    for (std::size_t i = 0; i < block_size; i += hn::Lanes(d)) {
        const auto is_close = hn::Eq(hn::LoadU(d, block + i), hn::Set(d, Lane(')')));
        hn::StoreMaskBits(d, hn::AndNot(is_close, is_paren(d, block + i)), open_bytes + i / 8);
        hn::StoreMaskBits(d, is_close, close_bytes + i / 8);
    }
    return m;
}

// Past "(" and ")", x ^ 0x28 is 0 or 1 and every other character gives more: one minimum over
// the stretch and a single compare, the fewest operations per character.
template <class Lane> bool any_in_stretch(const Lane *blocks)
{
    const hn::ScalableTag<Lane> d;
    const auto open_paren = hn::Set(d, Lane('('));
    auto lowest = hn::Xor(hn::LoadU(d, blocks), open_paren);
    for (std::size_t i = hn::Lanes(d); i < stretch_blocks * block_size; i += hn::Lanes(d))
        lowest = hn::Min(lowest, hn::Xor(hn::LoadU(d, blocks + i), open_paren));
    return !hn::AllFalse(d, hn::Lt(lowest, hn::Set(d, Lane(2))));
}

template <class Lane, class CharT>
std::size_t forward(const CharT *text, std::size_t blocks, std::size_t &depth)
{
    return scan_forward(reinterpret_cast<const Lane *>(text), blocks, depth, masks<Lane>,
                        any_in_stretch<Lane>);
}

template <class Lane, class CharT>
std::size_t backward(const CharT *text, std::size_t blocks, std::size_t &waiting)
{
    return scan_backward(reinterpret_cast<const Lane *>(text), blocks, waiting, masks<Lane>);
}

std::size_t forward_utf8(const char *text, std::size_t blocks, std::size_t &depth)
{
    return forward<std::uint8_t>(text, blocks, depth);
}

std::size_t forward_utf16(const char16_t *text, std::size_t blocks, std::size_t &depth)
{
    return forward<std::uint16_t>(text, blocks, depth);
}

std::size_t backward_utf8(const char *text, std::size_t blocks, std::size_t &waiting)
{
    return backward<std::uint8_t>(text, blocks, waiting);
}

std::size_t backward_utf16(const char16_t *text, std::size_t blocks, std::size_t &waiting)
{
    return backward<std::uint16_t>(text, blocks, waiting);
}

#endif // HWY_TARGET != HWY_SCALAR

} // namespace balance::detail::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace balance::detail {

namespace {

// Highway's own run-time dispatch lives in its shared library, which does timing work as it loads
// and so slows every start of the program; choosing among the few x86 instruction sets here needs
// only the compiler's processor checks.
#define BALANCE_SCANS(target)                                                                      \
    scan_set                                                                                       \
    {                                                                                              \
        target::forward_utf8, target::forward_utf16, target::backward_utf8, target::backward_utf16 \
    }

#if HWY_ARCH_X86
// Asked of the processor directly: clang 14's __builtin_cpu_supports does not know "f16c".
bool f16c_supported()
{
    unsigned a, b, c, d;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_F16C) != 0;
}
#endif

struct usable_set
{
    instructions set;
    scan_set scans;
};

// The portable set first, then each vector set that is built and that this processor runs.
std::vector<usable_set> find_usable_sets()
{
    std::vector<usable_set> sets{{instructions::portable, portable_scans}};
#if HWY_ARCH_X86
    __builtin_cpu_init();
    const bool ssse3 = __builtin_cpu_supports("ssse3");
    const bool sse4 = ssse3 && __builtin_cpu_supports("sse4.1") &&
                      __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("pclmul") &&
                      __builtin_cpu_supports("aes");
    const bool avx2 = sse4 && __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
                      __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                      __builtin_cpu_supports("fma") && f16c_supported();
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") &&
                        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("avx512bw");
#if HWY_TARGETS & HWY_SSSE3
    if (ssse3)
        sets.push_back({instructions::ssse3, BALANCE_SCANS(N_SSSE3)});
#endif
#if HWY_TARGETS & HWY_SSE4
    if (sse4)
        sets.push_back({instructions::sse4, BALANCE_SCANS(N_SSE4)});
#endif
#if HWY_TARGETS & HWY_AVX2
    if (avx2)
        sets.push_back({instructions::avx2, BALANCE_SCANS(N_AVX2)});
#endif
#if HWY_TARGETS & HWY_AVX3
    if (avx512)
        sets.push_back({instructions::avx512, BALANCE_SCANS(N_AVX3)});
#endif
#endif
    return sets;
}

const std::vector<usable_set> &usable_sets()
{
    static const std::vector<usable_set> sets = find_usable_sets();
    return sets;
}

} // namespace

std::vector<instructions> usable_instructions()
{
    std::vector<instructions> sets;
    for (const usable_set &s : usable_sets())
        sets.push_back(s.set);
    return sets;
}

const scan_set &scans_for(instructions set)
{
    for (const usable_set &s : usable_sets()) {
        if (s.set == set)
            return s.scans;
    }
    return portable_scans;
}

const scan_set &fastest_scans()
{
    static const scan_set fastest = usable_sets().back().scans;
    return fastest;
}

} // namespace balance::detail
#endif
