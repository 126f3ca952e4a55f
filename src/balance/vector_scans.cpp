// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The block scans, written once in Highway's portable operations and built for every target that
// Highway builds (x86, Arm, POWER, RISC-V), and the choice among them.
#include "instruction_sets.h"
#include "scan_loop.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "vector_scans.cpp"
#include <algorithm>
#if defined(__aarch64__) && defined(__linux__)
#include <sys/auxv.h>
#include <sys/prctl.h>
#elif (defined(__riscv) || defined(__powerpc64__)) && defined(__linux__)
#include <sys/auxv.h>
#endif
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace balance::detail::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// A chunk is `rows` rows of one vector of bytes. The transpose below turns each 16-byte block of
// 16 rows around, so that byte lane r of block b then runs through the segment r * blocks + b of
// the chunk, and each segment's change of depth and lowest point are one add and one min a row
// for all segments at once. A row of UTF-16 is two vectors of units narrowed to bytes, in order,
// and then read as UTF-8 is; or (Highway 1.0) capped and joined lane by lane with the units of the
// row it is first paired with, so that a 16-byte block holds the halves of two segments, which the
// chunk's sums then put in place.
// The rows are named variables, not an array, and what a chunk sums to holds no vector: a
// scalable vector (SVE, RVV) has no size, so it can be neither an array's element nor a member.
inline constexpr std::size_t rows = 16;

// The vectors' length is fixed where the scans are built: the target's own, up to 64 bytes. A
// scalable target whose length is known only at run time takes the 16 bytes that every one has.
inline constexpr std::size_t target_bytes = hn::MaxLanes(hn::ScalableTag<std::uint8_t>());
using byte_tag = hn::FixedTag<std::int8_t, target_bytes <= 64 ? target_bytes : 16>;

// Highway's one-lane fallback, which has no blocks, and its emulation of 16-byte vectors in plain
// C++ (where the compiler's baseline has no vectors, as on RISC-V without V), which takes three to
// four times the portable scans' instructions: both are the portable scans.
#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128
instruction_set_scans scans()
{
    return portable_scans;
}
#else

template <class D, class CharT> struct vector_blocks
{
    static constexpr std::size_t width = hn::MaxLanes(D()); // bytes in a row
    static constexpr std::size_t blocks = width / 16;
    static constexpr std::size_t size = rows * width;
    static constexpr bool utf16 = sizeof(CharT) == 2;
    using units = hn::Repartition<std::make_unsigned_t<CharT>, D>; // a character a lane
    using bytes = hn::Vec<D>;
    // Highway narrows 16-bit lanes to 8 in one operation from 1.1: OrderedDemote2To in order, and
    // ReorderDemote2To in the target's own order (x86 packs within each block, SVE interleaves).
    static constexpr bool demoted = HWY_MAJOR > 1 || HWY_MINOR > 0;

    static auto load(const CharT *p)
    {
        return hn::LoadU(units(), reinterpret_cast<const hn::TFromD<units> *>(p));
    }

    static auto signed_units(const CharT *p)
    {
        return hn::BitCast(hn::Repartition<std::int16_t, D>(), load(p));
    }

    // A row of bytes; for UTF-16, from a vector of units at each of first and second, demoted in
    // order or else capped at 0xFF and joined lane by lane (interleaved), so that no other unit
    // reads "(". The demotion is named unqualified, to be found from its arguments where it is
    // built: Highway 1.0 has no such name.
    static bytes row(const CharT *first, const CharT *second)
    {
        const auto cap = hn::Set(units(), 0xFF);
        if constexpr (!utf16)
            return hn::BitCast(D(), load(first));
        else if constexpr (demoted)
            return OrderedDemote2To(D(), signed_units(first), signed_units(second));
        else
            return hn::BitCast(D(), hn::Or(hn::Min(load(first), cap),
                                           hn::ShiftLeft<8>(hn::Min(load(second), cap))));
    }

    // Whether a compare gives a mask apart from the vectors (AVX-512), which takes an operation
    // more to be made a vector; a scalable vector (SVE, RVV) has no size, and is left out here.
    static constexpr bool masks_apart = [] {
        if constexpr (requires { sizeof(bytes); })
            return sizeof(hn::Mask<D>) < sizeof(bytes);
        else
            return false;
    }();

    // Each character becomes +1 for "(", -1 for ")" and 0 for anything else: ")" less "(" from
    // the compares; or, where masks are apart, from a table. Past x ^ 0x56, "(" and ")" are 126
    // and 127, the greatest signed bytes, which a saturated subtraction of 126 makes 0 and 1 and
    // every other byte negative, which the lookup makes 0 (its other indices must be below 16).
    static bytes steps_of(bytes text)
    {
        const D d;
        if constexpr (masks_apart) {
            alignas(16) static constexpr std::int8_t step[16] = {1, -1};
            const auto index = hn::SaturatedSub(hn::Xor(text, hn::Set(d, 0x56)), hn::Set(d, 126));
            return hn::TableLookupBytesOr0(hn::LoadDup128(d, step), index);
        } else
            return hn::Sub(hn::VecFromMask(d, hn::Eq(text, hn::Set(d, ')'))),
                           hn::VecFromMask(d, hn::Eq(text, hn::Set(d, '('))));
    }

    // The four stages leave row i's bytes in byte lane reverse(i) of each block: loading row
    // reverse(i) into place i puts them back in order.
    static constexpr std::size_t reverse(std::size_t i)
    {
        return (i & 1) << 3 | (i & 2) << 1 | (i & 4) >> 1 | (i & 8) >> 3;
    }

    // The transpose's first stage, as rows are read: places i and i + 8, in bytes. Without a
    // demotion, UTF-16 is narrowed lane by lane as this stage interleaves.
    static void read_pair(const CharT *chunk, std::size_t i, bytes &lower, bytes &upper)
    {
        const CharT *x = chunk + reverse(i) * width, *y = chunk + reverse(i + rows / 2) * width;
        if constexpr (utf16 && !demoted) {
            lower = steps_of(row(x, y));
            upper = steps_of(row(x + width / 2, y + width / 2));
        } else {
            const bytes a = steps_of(row(x, x + width / 2)), b = steps_of(row(y, y + width / 2));
            lower = hn::InterleaveLower(D(), a, b);
            upper = hn::InterleaveUpper(D(), a, b);
        }
    }

    // A later stage on two rows, in place: pairs them in Lane-wide parts.
    template <class Lane> static void interleave(bytes &a, bytes &b)
    {
        const hn::Repartition<Lane, D> dl;
        const auto x = hn::BitCast(dl, a), y = hn::BitCast(dl, b);
        a = hn::BitCast(D(), hn::InterleaveLower(dl, x, y));
        b = hn::BitCast(D(), hn::InterleaveUpper(dl, x, y));
    }

    static void add_row(bytes r, bytes &change, bytes &lowest)
    {
        change = hn::Add(change, r);
        lowest = hn::Min(lowest, change);
    }

    // The other three stages stay in a half of the rows (a segment's first 8 bytes or last 8), so
    // that few registers spill; then the half's running sums, in signed bytes (SSSE3 builds their
    // minimum: a bias would cost others more).
    static void sum_half(bytes r0, bytes r1, bytes r2, bytes r3, bytes r4, bytes r5, bytes r6,
                         bytes r7, bytes &change, bytes &lowest)
    {
        interleave<std::uint16_t>(r0, r4), interleave<std::uint16_t>(r1, r5);
        interleave<std::uint16_t>(r2, r6), interleave<std::uint16_t>(r3, r7);
        interleave<std::uint32_t>(r0, r2), interleave<std::uint32_t>(r1, r3);
        interleave<std::uint32_t>(r4, r6), interleave<std::uint32_t>(r5, r7);
        interleave<std::uint64_t>(r0, r1), interleave<std::uint64_t>(r2, r3);
        interleave<std::uint64_t>(r4, r5), interleave<std::uint64_t>(r6, r7);
        change = lowest = hn::Zero(D());
        add_row(r0, change, lowest), add_row(r1, change, lowest), add_row(r2, change, lowest);
        add_row(r3, change, lowest), add_row(r4, change, lowest), add_row(r5, change, lowest);
        add_row(r6, change, lowest), add_row(r7, change, lowest);
    }

    // v's 64-bit lanes as the table names them (four blocks), the first `zeros` of them zero.
    static bytes lanes_from(bytes v, const std::int64_t *table, std::size_t zeros)
    {
        const hn::Repartition<std::int64_t, D> d64;
        const auto moved =
            hn::TableLookupLanes(hn::BitCast(d64, v), hn::SetTableIndices(d64, table));
        return hn::BitCast(D(), hn::IfThenElseZero(hn::Not(hn::FirstN(d64, zeros)), moved));
    }

    // Lane-joined UTF-16's halves of segments put in text order: the first halves take each's even
    // blocks.
    static void in_text_order(bytes &first, bytes &second)
    {
        if constexpr (blocks == 4) { // blocks 0, 2, 1 and 3: the even ones into the lower half
            alignas(64) static constexpr std::int64_t from[8] = {0, 1, 4, 5, 2, 3, 6, 7};
            first = lanes_from(first, from, 0), second = lanes_from(second, from, 0);
        }
        const bytes even = hn::ConcatLowerLower(D(), second, first);
        second = hn::ConcatUpperUpper(D(), second, first), first = even;
    }

    // Each segment's depth at its start less the chunk's (the segments before it), in bytes.
    static bytes starts(bytes change)
    {
        const D d;
        // Across the blocks: the blocks before each one in its row, and the row's whole change;
        // moved up a block, then (with four) two, zeros coming in, and the last block's sum taken
        // to every block.
        bytes before = hn::Zero(d), row = change;
        if constexpr (blocks == 2) {
            row = hn::Add(change, hn::ConcatLowerLower(d, change, before));
            before = hn::Sub(row, change);
            row = hn::ConcatUpperUpper(d, row, row);
        } else if constexpr (blocks == 4) {
            alignas(64) static constexpr std::int64_t up[2][8] = {{0, 0, 0, 1, 2, 3, 4, 5},
                                                                  {0, 0, 0, 0, 0, 1, 2, 3}};
            alignas(64) static constexpr std::int64_t last[8] = {6, 7, 6, 7, 6, 7, 6, 7};
            row = hn::Add(change, lanes_from(change, up[0], 2));
            row = hn::Add(row, lanes_from(row, up[1], 4));
            before = hn::Sub(row, change);
            row = lanes_from(row, last, 0);
        }
        bytes upto = row; // then down the rows, within each block
        upto = hn::Add(upto, hn::ShiftLeftBytes<1>(d, upto));
        upto = hn::Add(upto, hn::ShiftLeftBytes<2>(d, upto));
        upto = hn::Add(upto, hn::ShiftLeftBytes<4>(d, upto));
        upto = hn::Add(upto, hn::ShiftLeftBytes<8>(d, upto));
        return hn::Add(hn::Sub(upto, row), before);
    }

    // The chunk's sums keep their vectors until the chunk is decided: as they are, or stored where
    // a vector has no size (SVE, RVV) and so cannot be a member. (Folding them to a number instead
    // costs AVX2 a fifth more time in the caches: the chain to the decision is longer.)
    template <class V> struct held
    {
        V vector;
    };
    struct stored
    {
        std::int8_t lanes[width];
    };
    static constexpr bool sized = requires { sizeof(bytes); };
    using kept = std::conditional_t<sized, held<bytes>, stored>;

    static kept keep(bytes v)
    {
        if constexpr (sized)
            return {v};
        else {
            stored s;
            hn::StoreU(v, D(), s.lanes);
            return s;
        }
    }

    static bytes kept_vector(const kept &k)
    {
        if constexpr (sized)
            return k.vector;
        else
            return hn::LoadU(D(), k.lanes);
    }

    // What a chunk does to any depth: each segment's change and lowest point, the chunk's change,
    // and a hint of plain text.
    struct sums
    {
        kept change, lowest;
        int total;
        bool plain;
    };

    static sums sum(const CharT *chunk)
    {
        const D d;
        bytes r0, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15;
        read_pair(chunk, 0, r0, r8), read_pair(chunk, 1, r1, r9), read_pair(chunk, 2, r2, r10);
        read_pair(chunk, 3, r3, r11), read_pair(chunk, 4, r4, r12), read_pair(chunk, 5, r5, r13);
        read_pair(chunk, 6, r6, r14), read_pair(chunk, 7, r7, r15);
        const bytes last_rows = hn::Or(r7, r15); // rows 14 and 15
        bytes first_change, first_lowest, last_change, last_lowest;
        sum_half(r0, r1, r2, r3, r4, r5, r6, r7, first_change, first_lowest);
        sum_half(r8, r9, r10, r11, r12, r13, r14, r15, last_change, last_lowest);
        if constexpr (utf16 && !demoted && blocks > 1) {
            in_text_order(first_change, last_change);
            in_text_order(first_lowest, last_lowest);
        }
        // Each segment's change and lowest point (counting its start, where the scan back may find
        // its "(").
        const bytes change = hn::Add(first_change, last_change);
        const bytes lowest = hn::Min(first_lowest, hn::Add(first_change, last_lowest));
        // The segments' changes, each within 16 of 0, summed biased as unsigned bytes.
        const hn::Repartition<std::uint8_t, D> du;
        const auto sums8 = hn::SumsOf8(hn::Xor(hn::BitCast(du, change), hn::Set(du, 0x80)));
        const int total =
            int(hn::GetLane(hn::SumOfLanes(hn::Repartition<std::uint64_t, D>(), sums8)));
        // The hint: no segment moves or dips, and the last two rows hold no parenthesis. Built
        // whole: a constructor of its own would not be compiled for this target.
        const bytes any = hn::Or(hn::Or(change, lowest), last_rows);
        return {keep(change), keep(lowest), total - 0x80 * int(width),
                hn::AllTrue(d, hn::Eq(any, hn::Zero(d)))};
    }

    static block_steps decide(const sums &s, std::size_t count, bool from_end)
    {
        const D d;
        // The depth at the chunk's start; going back, counted from the waiting ")" at its end.
        const auto start = std::int64_t(count) - (from_end ? s.total : 0);
        block_steps steps{.change = s.total, .plain = s.plain};
        if (start >= std::int64_t(size))
            return steps; // too few ")" to reach zero
        // The depths are kept in bytes, which wrap past -128 and 127, against a floor at most 112
        // below the chunk's start. A wrap cannot hide a dip: the first character to take the depth
        // below the floor is in a segment whose start and lowest point are within 16 of the floor,
        // so neither has wrapped. Elsewhere a wrap can only raise a doubt, which is settled by
        // adding up the segments one by one in full integers.
        const bytes change = kept_vector(s.change), lowest = kept_vector(s.lowest);
        const auto floor = hn::Set(d, std::int8_t(-std::clamp<std::int64_t>(start, -127, 112)));
        if (hn::AllFalse(d, hn::Lt(hn::Add(starts(change), lowest), floor)))
            return steps;
        alignas(64) std::int8_t changes[width], lowests[width];
        hn::Store(change, d, changes);
        hn::Store(lowest, d, lowests);
        // The segment to walk: going forward, the first where the depth drops below zero; going
        // back, the last, from the depth at its end.
        std::int64_t depth = start;
        for (std::size_t i = 0; i < width && !(steps.dips && !from_end); ++i) {
            const std::size_t lane = i % blocks * 16 + i / blocks;
            const std::int64_t end = depth + changes[lane];
            if (depth + lowests[lane] < 0) {
                steps = {.change = s.total, .dips = true, .from = 16 * i, .length = 16};
                steps.depth = std::size_t(from_end ? end : depth);
            }
            depth = end;
        }
        return steps;
    }

    // Past "(" and ")", x ^ 0x28 is 0 or 1 and every other character gives more: one minimum over
    // the stretch and a single compare; as bytes, where UTF-16 is demoted in one operation, in
    // the target's own order, which does not matter here.
    template <std::size_t length> static bool any_in_stretch(const CharT *stretch)
    {
        const std::conditional_t<demoted, hn::Repartition<std::uint8_t, D>, units> dl;
        const auto apart = [&](std::size_t i) { // from "(", as above
            const CharT *p = stretch + i;
            if constexpr (utf16 && demoted)
                return hn::Xor(hn::BitCast(dl, hn::ReorderDemote2To(D(), signed_units(p),
                                                                    signed_units(p + width / 2))),
                               hn::Set(dl, '('));
            else
                return hn::Xor(hn::BitCast(dl, load(p)), hn::Set(dl, '('));
        };
        constexpr std::size_t lanes = hn::MaxLanes(dl);
        auto all = hn::Min(apart(0), apart(lanes)); // two vectors a step: a chain half as long
#pragma GCC unroll 32
        for (std::size_t i = 2 * lanes; i < length; i += 2 * lanes)
            all = hn::Min(all, hn::Min(apart(i), apart(i + lanes)));
        return !hn::AllFalse(dl, hn::Lt(all, hn::Set(dl, 2)));
    }
};

// Flattened, so that the chunk's sums are compiled into the loop, constants and all: the loop's
// own template is built without this target's instructions and cannot take them in by itself.
template <class Blocks, bool back, class CharT>
[[gnu::flatten]] std::size_t scan(const CharT *text, std::size_t blocks, std::size_t &count)
{
    return back ? scan_backward<Blocks>(text, blocks, count)
                : scan_forward<Blocks>(text, blocks, count);
}

instruction_set_scans scans() // this target's
{
    using utf8 = vector_blocks<byte_tag, char>;
    using utf16 = vector_blocks<byte_tag, char16_t>;
    return {.target = HWY_TARGET,
            .name = hwy::TargetName(HWY_TARGET),
            .utf8 = {utf8::size, scan<utf8, false, char>, scan<utf8, true, char>},
            .utf16 = {utf16::size, scan<utf16, false, char16_t>, scan<utf16, true, char16_t>}};
}
#endif // HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128

} // namespace balance::detail::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace balance::detail {
namespace {

// Whether this processor runs Highway's code for `target`, asked here: Highway's own choice is in
// its library, which measures its timer as it loads, at every start. The baseline runs; x86's sets
// and Arm's SVE are asked for what the scans' code can hold (not AES, FMA, F16C, VAES...), RISC-V's
// V and POWER's ISA levels of the kernel; others are not chosen.
bool runs(std::int64_t target)
{
    if ((target & HWY_ENABLED_BASELINE) != 0)
        return true;
#if HWY_ARCH_X86
    __builtin_cpu_init();
    const bool ssse3 = __builtin_cpu_supports("ssse3");
    const bool sse4 = ssse3 && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("sse4.2");
    const bool avx2 = sse4 && __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
                      __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    const bool avx3 = avx2 && __builtin_cpu_supports("avx512f") &&
                      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                      __builtin_cpu_supports("avx512bw");
    const bool dl = avx3 && __builtin_cpu_supports("avx512vbmi") &&
                    __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("avx512vnni") &&
                    __builtin_cpu_supports("avx512bitalg") &&
                    __builtin_cpu_supports("avx512vpopcntdq") && __builtin_cpu_supports("gfni");
    return target == HWY_SSSE3  ? ssse3
           : target == HWY_SSE4 ? sse4
           : target == HWY_AVX2 ? avx2
           : target == HWY_AVX3 ? avx3
#ifdef HWY_AVX3_SPR // Highway 1.1 on
           : target == HWY_AVX3_ZEN4 ? dl && __builtin_cpu_supports("avx512bf16")
           : target == HWY_AVX3_SPR
               ? dl && __builtin_cpu_supports("avx512bf16") && __builtin_cpu_supports("avx512fp16")
#endif
               : target == HWY_AVX3_DL && dl;
#elif HWY_ARCH_ARM_A64 && defined(__linux__)
    // The kernel says whether SVE runs, and its vector length (without an SVE instruction here):
    // the targets for 256-bit SVE and 128-bit SVE2 need exactly that length.
    const bool sve = (getauxval(AT_HWCAP) & HWCAP_SVE) != 0;
    const bool sve2 = sve && (getauxval(AT_HWCAP2) & HWCAP2_SVE2) != 0;
    const int length = sve ? prctl(PR_SVE_GET_VL) & PR_SVE_VL_LEN_MASK : 0;
    return target == HWY_SVE       ? sve
           : target == HWY_SVE2    ? sve2
           : target == HWY_SVE_256 ? sve && length == 32
                                   : target == HWY_SVE2_128 && sve2 && length == 16;
#elif HWY_ARCH_RISCV && defined(__linux__)
    // The kernel sets the bit of each single-letter extension in AT_HWCAP: V is bit 21.
    return target == HWY_RVV && (getauxval(AT_HWCAP) & (1UL << ('V' - 'A'))) != 0;
#elif HWY_ARCH_PPC && defined(__linux__)
    // AltiVec and VSX, then ISA 2.07 with vector crypto (PPC8), ISA 3.0 (PPC9), ISA 3.1 (PPC10).
    const unsigned long hw = getauxval(AT_HWCAP), hw2 = getauxval(AT_HWCAP2);
    const bool ppc8 = (hw & PPC_FEATURE_HAS_ALTIVEC) != 0 && (hw & PPC_FEATURE_HAS_VSX) != 0 &&
                      (hw2 & PPC_FEATURE2_ARCH_2_07) != 0 &&
                      (hw2 & PPC_FEATURE2_HAS_VEC_CRYPTO) != 0;
    const bool ppc9 = ppc8 && (hw2 & PPC_FEATURE2_ARCH_3_00) != 0;
    const bool ppc10 = ppc9 && (hw2 & PPC_FEATURE2_ARCH_3_1) != 0;
    return target == HWY_PPC8 ? ppc8 : target == HWY_PPC9 ? ppc9 : target == HWY_PPC10 && ppc10;
#else
    return false;
#endif
}

// Highway's list of the targets that it builds, as HWY_EXPORT makes it: entry i for the target
// of bit first_bit + i (lower bits are better), nullptr where none is built; its fallback last.
constexpr instruction_set_scans (*built[])() = {HWY_CHOOSE_TARGET_LIST(scans),
                                                HWY_CHOOSE_FALLBACK(scans)};
constexpr int first_bit = HWY_HIGHEST_TARGET_BIT + 1 - HWY_MAX_DYNAMIC_TARGETS;

// The portable scans first, then each target that is built and that this processor runs, from the
// worst to the best; a target whose scans are the portable ones is left out.
std::vector<instruction_set_scans> find_usable_scans()
{
    std::vector<instruction_set_scans> sets{portable_scans};
    for (std::size_t i = std::size(built); i-- > 0;) {
        // Asked first: a target's scans() is built for its instructions, and may use them just to
        // give its list (AVX2's, optimised, fills it in with AVX moves).
        if (built[i] == nullptr ||
            (i + 1 != std::size(built) && !runs(std::int64_t(1) << (first_bit + i))))
            continue;
        const instruction_set_scans found = built[i]();
        const bool known = std::any_of(sets.begin(), sets.end(),
                                       [&](const auto &s) { return s.target == found.target; });
        if (!known)
            sets.push_back(found);
    }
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
