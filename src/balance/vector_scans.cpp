// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The block scans in the vector instruction sets of x86 processors, and the choice among them.
#include "instruction_sets.h"
#include "scan_loop.h"

#include <hwy/detect_compiler_arch.h>
#if !HWY_ARCH_X86
#define HWY_COMPILE_ONLY_SCALAR // only x86's sets are chosen among below: build no vector code
#endif
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "vector_scans.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>
#include <type_traits>
#if HWY_ARCH_X86
#include <cpuid.h>
#endif

HWY_BEFORE_NAMESPACE();
namespace balance::detail::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Lane is uint8_t for UTF-8 and uint16_t for UTF-16. Every vector target holds a multiple of 16
// bytes, so a block is whole vectors. The one-lane scalar target has no vectors to use and builds
// nothing here: the portable code serves instead.
#if HWY_TARGET != HWY_SCALAR

// A vector of the text's characters as bytes. UTF-16 units are narrowed with saturation, so that
// any unit other than "(" and ")" becomes a byte that is neither.
template <class D> hn::Vec<D> bytes_at(D d, const std::uint8_t *p)
{
    return hn::LoadU(d, p);
}
template <class D> hn::Vec<D> bytes_at(D d, const std::uint16_t *p)
{
    const hn::Half<D> half;
    const hn::Rebind<std::int16_t, decltype(half)> units;
    const auto *q = reinterpret_cast<const std::int16_t *>(p);
    return hn::Combine(d, hn::DemoteTo(half, hn::LoadU(units, q + hn::Lanes(units))),
                       hn::DemoteTo(half, hn::LoadU(units, q)));
}

// v moved up by `by` 64-bit lanes, zeros coming in.
template <std::size_t by, class D64> hn::Vec<D64> lanes_up(D64 d64, hn::Vec<D64> v)
{
#if HWY_TARGET == HWY_AVX3
    return hn::Vec<D64>{_mm512_alignr_epi64(v.raw, hn::Zero(d64).raw, 8 - by)}; // one instruction
#else
    // Lane i takes lane i - by (at most 4 lanes here); the first `by` lanes are then zeroed.
    static constexpr std::int64_t from[8] = {0, 0, 0, 0, 0, 1, 2, 3};
    const auto moved = hn::TableLookupLanes(v, hn::SetTableIndices(d64, from + 4 - by));
    return hn::IfThenZeroElse(hn::FirstN(d64, by), moved);
#endif
}

// The running sums of a vector of signed bytes from its first lane: within each 8 lanes by shifts
// that stay inside 64 bits, then each 8 lanes' total, spread over them, added to the lanes after.
template <class D> hn::Vec<D> running_sums(D d, hn::Vec<D> v)
{
    const hn::Repartition<std::uint64_t, D> d64;
    v = hn::Add(v, hn::BitCast(d, hn::ShiftLeft<8>(hn::BitCast(d64, v))));
    v = hn::Add(v, hn::BitCast(d, hn::ShiftLeft<16>(hn::BitCast(d64, v))));
    v = hn::Add(v, hn::BitCast(d, hn::ShiftLeft<32>(hn::BitCast(d64, v))));
    alignas(16) static constexpr std::int8_t last[16] = {7,  7,  7,  7,  7,  7,  7,  7,
                                                         15, 15, 15, 15, 15, 15, 15, 15};
    const auto totals = hn::TableLookupBytes(v, hn::LoadDup128(d, last));
    auto upto = totals;
    const auto add_up = [&](auto by) {
        if constexpr (by < hn::MaxLanes(d64))
            upto = hn::Add(upto, hn::BitCast(d, lanes_up<by>(d64, hn::BitCast(d64, upto))));
    };
    add_up(std::integral_constant<std::size_t, 1>());
    add_up(std::integral_constant<std::size_t, 2>());
    add_up(std::integral_constant<std::size_t, 4>());
    return hn::Add(v, hn::Sub(upto, totals));
}

template <class Lane> struct vector_blocks
{
    // The running sums of +1 for "(" and -1 for ")" in signed bytes, one vector at a time, each
    // compared with the floor as it stands at that vector's start.
    static block_steps steps(const Lane *block, int floor, bool from_end)
    {
        const hn::ScalableTag<std::uint8_t> d;
        const hn::RebindToSigned<decltype(d)> di;
        constexpr std::size_t vectors = block_size / hn::MaxLanes(d);
        hn::Vec<decltype(d)> bytes[vectors];
        int changes[vectors];
        int opens = 0;
        int closes = 0;
        for (std::size_t v = 0; v < vectors; ++v) {
            bytes[v] = bytes_at(d, block + v * hn::Lanes(d));
            const int o = int(hn::CountTrue(d, hn::Eq(bytes[v], hn::Set(d, '('))));
            const int c = int(hn::CountTrue(d, hn::Eq(bytes[v], hn::Set(d, ')'))));
            changes[v] = o - c;
            opens += o;
            closes += c;
        }
        const int change = opens - closes;
        // Too few ")" (or "(" going back) to reach the floor: the common case where the depth is
        // high, decided without the running sums.
        if (floor <= -(from_end ? opens : closes))
            return {change, false};
        if (from_end)
            floor += change;
        // At each vector's start the floor is -64 or more less the change before it (forward), or
        // -64 or more plus the change from there to the end (back): within a byte either way.
        bool dips = floor > 0; // before the block's first character
        for (std::size_t v = 0; v < vectors; ++v) {
            const auto open = hn::Eq(bytes[v], hn::Set(d, '('));
            const auto close = hn::Eq(bytes[v], hn::Set(d, ')'));
            const auto sums = running_sums(
                di, hn::BitCast(di, hn::Sub(hn::VecFromMask(d, close), hn::VecFromMask(d, open))));
            dips |= !hn::AllFalse(di, hn::Lt(sums, hn::Set(di, std::int8_t(floor))));
            floor -= changes[v];
        }
        return {change, dips};
    }

    // Past "(" and ")", x ^ 0x28 is 0 or 1 and every other character gives more: one minimum over
    // the stretch and a single compare, the fewest operations per character.
    static bool any_in_stretch(const Lane *stretch)
    {
        const hn::ScalableTag<Lane> d;
        const auto open_paren = hn::Set(d, Lane('('));
        auto lowest = hn::Xor(hn::LoadU(d, stretch), open_paren);
        for (std::size_t i = hn::Lanes(d); i < stretch_blocks * block_size; i += hn::Lanes(d))
            lowest = hn::Min(lowest, hn::Xor(hn::LoadU(d, stretch + i), open_paren));
        return !hn::AllFalse(d, hn::Lt(lowest, hn::Set(d, Lane(2))));
    }
};

template <class CharT>
std::size_t forward(const CharT *text, std::size_t blocks, std::size_t &depth)
{
    using lane = std::conditional_t<sizeof(CharT) == 1, std::uint8_t, std::uint16_t>;
    return scan_forward<vector_blocks<lane>>(reinterpret_cast<const lane *>(text), blocks, depth);
}

template <class CharT>
std::size_t backward(const CharT *text, std::size_t blocks, std::size_t &waiting)
{
    using lane = std::conditional_t<sizeof(CharT) == 1, std::uint8_t, std::uint16_t>;
    return scan_backward<vector_blocks<lane>>(reinterpret_cast<const lane *>(text), blocks,
                                              waiting);
}

instruction_set_scans scans(instructions set)
{
    return {set, {forward<char>, backward<char>}, {forward<char16_t>, backward<char16_t>}};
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
#if HWY_ARCH_X86
// Asked of the processor directly: clang 14's __builtin_cpu_supports does not know "f16c".
bool f16c_supported()
{
    unsigned a, b, c, d;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_F16C) != 0;
}
#endif

// The portable set first, then each vector set that is built and that this processor runs.
std::vector<instruction_set_scans> find_usable_scans()
{
    std::vector<instruction_set_scans> sets{portable_scans};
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
        sets.push_back(N_SSSE3::scans(instructions::ssse3));
#endif
#if HWY_TARGETS & HWY_SSE4
    if (sse4)
        sets.push_back(N_SSE4::scans(instructions::sse4));
#endif
#if HWY_TARGETS & HWY_AVX2
    if (avx2)
        sets.push_back(N_AVX2::scans(instructions::avx2));
#endif
#if HWY_TARGETS & HWY_AVX3
    if (avx512)
        sets.push_back(N_AVX3::scans(instructions::avx512));
#endif
#endif
    return sets;
}

} // namespace

const std::vector<instruction_set_scans> &usable_scans()
{
    static const std::vector<instruction_set_scans> sets = find_usable_scans();
    return sets;
}

} // namespace balance::detail
#endif
