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
#include <algorithm>
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>
#include <tuple>
#include <type_traits>

HWY_BEFORE_NAMESPACE();
namespace balance::detail::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Every vector target holds a multiple of 16 bytes. Highway's fallbacks, the one-lane scalar target
// and the emulated vectors, build nothing here: the portable code serves instead.
#if HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128

using bytes_tag = hn::ScalableTag<std::int8_t>;
using bytes = hn::Vec<bytes_tag>;
inline constexpr std::size_t rows = 16;
inline constexpr std::size_t blocks_in_row = hn::MaxLanes(bytes_tag()) / 16; // of 16 bytes each

// A row of the text's characters as bytes. UTF-16 units are packed with saturation, so that any
// unit other than "(" and ")" becomes a byte that is neither. Packing works within 16-byte
// blocks, each taking 8 units from either vector: in_text_order puts each segment's halves back
// in place, once a chunk on its sums rather than on every row.
inline bytes row_at(const char *p)
{
    return hn::LoadU(bytes_tag(), reinterpret_cast<const std::int8_t *>(p));
}
inline bytes row_at(const char16_t *p)
{
    const hn::Repartition<std::int16_t, bytes_tag> units;
    const auto first = hn::LoadU(units, reinterpret_cast<const std::int16_t *>(p)).raw;
    const auto second =
        hn::LoadU(units, reinterpret_cast<const std::int16_t *>(p) + hn::Lanes(units)).raw;
    // Highway's targets are bits, a better one lower: every AVX-512 target (AVX3 and those that add
    // to it, as AVX3_ZEN4 and AVX3_SPR) takes AVX3's code, here and below.
#if HWY_TARGET <= HWY_AVX3
    return bytes{_mm512_packs_epi16(first, second)};
#elif HWY_TARGET <= HWY_AVX2
    return bytes{_mm256_packs_epi16(first, second)};
#else
    return bytes{_mm_packs_epi16(first, second)};
#endif
}

// The other moves across blocks. rows_of gives each segment the change of the blocks before it
// in its row, and the row's whole change.
#if HWY_TARGET <= HWY_AVX3
template <class V> void in_text_order(V &first, V &second)
{
    const auto a = _mm512_shuffle_i64x2(first.raw, second.raw, 0x88); // blocks 0, 2 and 0, 2
    second = V{_mm512_shuffle_i64x2(first.raw, second.raw, 0xDD)};    // blocks 1, 3 and 1, 3
    first = V{a};
}
inline void rows_of(bytes change, bytes &before, bytes &row)
{
    // Moved up by one block, then by two, zeros coming in.
    auto upto = _mm512_add_epi8(change.raw, _mm512_alignr_epi64(change.raw, __m512i{}, 6));
    upto = _mm512_add_epi8(upto, _mm512_alignr_epi64(upto, __m512i{}, 4));
    before = bytes{_mm512_sub_epi8(upto, change.raw)};
    row = bytes{_mm512_shuffle_i64x2(upto, upto, 0xFF)};
}
#elif HWY_TARGET <= HWY_AVX2
template <class V> void in_text_order(V &first, V &second)
{
    const auto a = _mm256_permute2x128_si256(first.raw, second.raw, 0x20);
    second = V{_mm256_permute2x128_si256(first.raw, second.raw, 0x31)};
    first = V{a};
}
inline void rows_of(bytes change, bytes &before, bytes &row)
{
    before = bytes{_mm256_permute2x128_si256(change.raw, change.raw, 0x08)}; // block 0 up, 0 in
    const auto upto = _mm256_add_epi8(change.raw, before.raw);
    row = bytes{_mm256_permute2x128_si256(upto, upto, 0x11)};
}
#else // a block a vector: in order, and a row in one block
template <class V> void in_text_order(V &, V &) {}
inline void rows_of(bytes change, bytes &before, bytes &row)
{
    before = hn::Zero(bytes_tag()), row = change;
}
#endif

// One stage of transposing each block's 16 x 16 bytes, in place, on a half of the rows: pairs rows
// i and i + distance in Lane-wide parts.
template <class Lane, std::size_t distance> void interleave(bytes *v)
{
    const hn::Repartition<Lane, bytes_tag> d;
    for (std::size_t i = 0; i < rows / 2; ++i) {
        if ((i & distance) != 0)
            continue;
        const auto a = hn::BitCast(d, v[i]);
        const auto b = hn::BitCast(d, v[i + distance]);
        v[i] = hn::BitCast(bytes_tag(), hn::InterleaveLower(d, a, b));
        v[i + distance] = hn::BitCast(bytes_tag(), hn::InterleaveUpper(d, a, b));
    }
}

// The four stages leave row i's bytes in byte lane reverse(i) of each block: loading row
// reverse(i) into place i puts them back in order.
constexpr std::size_t reverse(std::size_t i)
{
    return (i & 1) << 3 | (i & 2) << 1 | (i & 4) >> 1 | (i & 8) >> 3;
}

template <class CharT> struct vector_blocks
{
    // A chunk is `rows` rows of a vector each. After the transpose, byte lane r of block b holds
    // the 16 consecutive characters of the segment r * blocks_in_row + b, so that each segment's
    // change of depth and lowest point are one add and one min a row for all segments at once.
    static constexpr std::size_t size = rows * hn::MaxLanes(bytes_tag());

    // What a chunk does to any depth: each segment's change and lowest point, and its own change.
    struct sums
    {
        bytes change, lowest;
        int total;
        bool plain; // the hint below: plain text may follow
    };

    // Each character of a row becomes +1 for "(", -1 for ")" and 0 for anything else. With AVX-512,
    // whose compares give masks, by a table lookup: past XOR with 0x28 and adding 0x7E with
    // saturation, only "(" and ")" stay below 0x80 (at 0x7E and 0x7F), and the lookup gives 0 at
    // 0x80 or more. Elsewhere ")" less "(" from compares, leaving the shuffles free.
    static bytes steps_of(const CharT *row)
    {
        const bytes_tag d;
        const auto text = row_at(row);
#if HWY_TARGET <= HWY_AVX3
        const hn::Repartition<std::uint8_t, bytes_tag> du;
        alignas(16) static constexpr std::int8_t step[16] = {0, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0, 0, 0, 1, -1};
        const auto index =
            hn::SaturatedAdd(hn::Xor(hn::BitCast(du, text), hn::Set(du, 0x28)), hn::Set(du, 0x7E));
        return hn::TableLookupBytesOr0(hn::LoadDup128(d, step), hn::BitCast(d, index));
#else
        return hn::Sub(hn::VecFromMask(d, hn::Eq(text, hn::Set(d, ')'))),
                       hn::VecFromMask(d, hn::Eq(text, hn::Set(d, '('))));
#endif
    }

    static sums sum(const CharT *chunk)
    {
        const bytes_tag d;
        const hn::Repartition<std::uint8_t, bytes_tag> du;
        // The transpose's first stage pairs rows i and i + 8 as they are read. The other three stay
        // within a half of the rows, each segment's first 8 characters or its last 8, which is then
        // run through: so one half is done with while the other waits, and few registers spill.
        bytes v[rows];
        for (std::size_t i = 0; i < rows / 2; ++i) {
            const bytes a = steps_of(chunk + reverse(i) * hn::Lanes(d));
            const bytes b = steps_of(chunk + reverse(i + rows / 2) * hn::Lanes(d));
            v[i] = hn::InterleaveLower(d, a, b);
            v[i + rows / 2] = hn::InterleaveUpper(d, a, b);
        }
        // SSSE3 has a minimum of unsigned bytes only: there the running sums are biased by 0x80,
        // which cancels out where two of them are added. Elsewhere the bias is 0, compiled away.
        using sum_lane = std::conditional_t<HWY_TARGET == HWY_SSSE3, std::uint8_t, std::int8_t>;
        const hn::Repartition<sum_lane, bytes_tag> ds;
        const auto bias = hn::Set(ds, sum_lane(std::is_signed_v<sum_lane> ? 0 : 0x80));
        hn::Vec<decltype(ds)> half_change[2], half_low[2];
        for (std::size_t h = 0; h < 2; ++h) {
            bytes *half = v + h * rows / 2;
            interleave<std::uint16_t, 4>(half);
            interleave<std::uint32_t, 2>(half);
            interleave<std::uint64_t, 1>(half);
            half_change[h] = hn::Xor(hn::BitCast(ds, half[0]), bias);
            half_low[h] = half_change[h];
            for (std::size_t i = 1; i < rows / 2; ++i) {
                half_change[h] = hn::Add(half_change[h], hn::BitCast(ds, half[i]));
                half_low[h] = hn::Min(half_low[h], half_change[h]);
            }
        }
        if constexpr (sizeof(CharT) == 2)
            in_text_order(half_change[0], half_change[1]), in_text_order(half_low[0], half_low[1]);
        const bytes change = hn::BitCast(d, hn::Add(half_change[0], half_change[1]));
        // The lowest point counts the segment's start too, where the scan back may find its "(".
        const auto second_low = hn::Xor(hn::Add(half_change[0], half_low[1]), bias);
        const bytes lowest =
            hn::BitCast(d, hn::Xor(hn::Min(hn::Min(half_low[0], bias), second_low), bias));

        // The chunk's change: the segments' changes, each within 16 of 0, summed biased as bytes.
        const hn::Repartition<std::uint64_t, bytes_tag> d64;
        const auto biased = hn::Xor(hn::BitCast(du, change), hn::Set(du, 0x80));
        const int total =
            int(hn::GetLane(hn::SumOfLanes(d64, hn::SumsOf8(biased)))) - 0x80 * int(hn::Lanes(d));
        // A hint of plain text, cheaper than looking at every row: no segment changes the depth or
        // dips, and the last row holds no parenthesis.
        const bytes last_row = steps_of(chunk + (rows - 1) * hn::Lanes(d));
        const bytes hint = hn::Or(hn::Or(change, lowest), last_row);
        return {change, lowest, total, hn::AllTrue(d, hn::Eq(hint, hn::Zero(d)))};
    }

    static block_steps no_dip(const sums &s)
    {
        return {
            .change = s.total, .dips = false, .plain = s.plain, .from = 0, .length = 0, .depth = 0};
    }

    static block_steps decide(const sums &s, std::size_t count, bool from_end)
    {
        const bytes_tag d;
        // The depth at the chunk's start; going back, counted from the waiting ")" at its end.
        const auto start = std::int64_t(count) - (from_end ? s.total : 0);
        if (start >= std::int64_t(size))
            return no_dip(s); // too few ")" to reach zero
        // Each segment's depth at its start less the chunk's, in bytes that wrap: the changes of
        // the blocks before it in its row, and of the rows before it.
        bytes before, row_change;
        rows_of(s.change, before, row_change);
        bytes rows_upto = row_change;
        rows_upto = hn::Add(rows_upto, hn::ShiftLeftBytes<1>(d, rows_upto));
        rows_upto = hn::Add(rows_upto, hn::ShiftLeftBytes<2>(d, rows_upto));
        rows_upto = hn::Add(rows_upto, hn::ShiftLeftBytes<4>(d, rows_upto));
        rows_upto = hn::Add(rows_upto, hn::ShiftLeftBytes<8>(d, rows_upto));
        const bytes at = hn::Add(hn::Sub(rows_upto, row_change), before);

        // The depths are kept in bytes, which wrap past -128 and 127, against a floor at most 112
        // below the chunk's start. A wrap cannot hide a dip: the first character to take the depth
        // below the floor is in a segment whose start and lowest point are within 16 of the floor,
        // so neither has wrapped. Elsewhere a wrap can only raise a doubt, which is settled by
        // adding up the segments one by one in full integers.
        const auto floor = std::int8_t(-std::clamp<std::int64_t>(start, -127, 112));
        const auto doubt = hn::Lt(hn::Add(at, s.lowest), hn::Set(d, floor));
        if (hn::AllFalse(d, doubt))
            return no_dip(s);
        alignas(64) std::int8_t changes[hn::MaxLanes(d)], lowests[hn::MaxLanes(d)];
        hn::Store(s.change, d, changes);
        hn::Store(s.lowest, d, lowests);
        // The segment to walk: going forward, the first where the depth drops below zero; going
        // back, the last, from the depth at its end.
        block_steps steps = no_dip(s);
        std::int64_t depth = start;
        for (std::size_t i = 0; i < hn::Lanes(d) && !(steps.dips && !from_end); ++i) {
            const std::size_t lane = i % blocks_in_row * 16 + i / blocks_in_row;
            const std::int64_t end = depth + changes[lane];
            if (depth + lowests[lane] < 0)
                steps = {s.total, true, false, 16 * i, 16, std::size_t(from_end ? end : depth)};
            depth = end;
        }
        return steps;
    }

    // Past "(" and ")", x ^ 0x28 is 0 or 1 and every other character gives more: one minimum over
    // the stretch and a single compare, the fewest operations per character. As bytes, whose
    // minimum SSSE3 has for unsigned ones: UTF-16 units are packed first.
    template <std::size_t length> static bool any_in_stretch(const CharT *stretch)
    {
        const hn::Repartition<std::uint8_t, bytes_tag> d;
        const auto open_paren = hn::Set(d, std::uint8_t('('));
        auto lowest = hn::Xor(hn::BitCast(d, row_at(stretch)), open_paren);
#pragma GCC unroll 32
        for (std::size_t i = hn::Lanes(d); i < length; i += hn::Lanes(d))
            lowest = hn::Min(lowest, hn::Xor(hn::BitCast(d, row_at(stretch + i)), open_paren));
        return !hn::AllFalse(d, hn::Lt(lowest, hn::Set(d, std::uint8_t(2))));
    }
};

// Flattened, so that the chunk's sums are compiled into the loop, constants and all: the loop's
// own template is built without this target's instructions and cannot take them in by itself.
template <class CharT>
[[gnu::flatten]] std::size_t forward(const CharT *text, std::size_t blocks, std::size_t &depth)
{
    return scan_forward<vector_blocks<CharT>>(text, blocks, depth);
}

template <class CharT>
[[gnu::flatten]] std::size_t backward(const CharT *text, std::size_t blocks, std::size_t &waiting)
{
    return scan_backward<vector_blocks<CharT>>(text, blocks, waiting);
}

instruction_set_scans scans(instructions set)
{
    constexpr std::size_t size = vector_blocks<char>::size;
    return {
        set, {size, forward<char>, backward<char>}, {size, forward<char16_t>, backward<char16_t>}};
}

#endif // HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128

} // namespace balance::detail::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace balance::detail {

namespace {

// Highway's own run-time dispatch lives in its shared library, which does timing work as it loads
// and so slows every start of the program; choosing among the few x86 instruction sets here needs
// only the compiler's processor checks, and only for what the scans' code can hold: Highway's
// targets also take in AES, PCLMUL, FMA and F16C, for operations that the scans do not use. The
// portable set comes first, then each vector set that is built and that this processor runs.
std::vector<instruction_set_scans> find_usable_scans()
{
    std::vector<instruction_set_scans> sets{portable_scans};
#if HWY_ARCH_X86
    __builtin_cpu_init();
    const bool ssse3 = __builtin_cpu_supports("ssse3");
    const bool sse4 = ssse3 && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("sse4.2");
    const bool avx2 = sse4 && __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
                      __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") &&
                        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("avx512bw");
    // Highway names each set's scans where they are built, and nullptr where they are not.
    using scans_of = instruction_set_scans (*)(instructions);
    const std::tuple<bool, instructions, scans_of> vector_sets[] = {
        {ssse3, instructions::ssse3, HWY_CHOOSE_SSSE3(scans)},
        {sse4, instructions::sse4, HWY_CHOOSE_SSE4(scans)},
        {avx2, instructions::avx2, HWY_CHOOSE_AVX2(scans)},
        {avx512, instructions::avx512, HWY_CHOOSE_AVX3(scans)}};
    for (const auto &[runs, set, built] : vector_sets)
        if (runs && built != nullptr)
            sets.push_back(built(set));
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
