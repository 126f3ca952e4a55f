// The block scans in plain C++: each 64-bit word holds eight UTF-8 bytes or four UTF-16 units.
#include "instruction_sets.h"
#include "scan_loop.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace balance::detail {

namespace {

// Bit i is set where character i of the block is "(" (open) or ")" (close).
struct block_masks
{
    std::uint64_t open;
    std::uint64_t close;
};

template <class CharT> struct lanes_of
{
    static constexpr unsigned count = 8 / sizeof(CharT);
    static constexpr unsigned bits = 64 / count;
    static constexpr std::uint64_t ones = ~std::uint64_t(0) / ((std::uint64_t(1) << bits) - 1);
    static constexpr std::uint64_t high = ones << (bits - 1);
};

std::uint64_t load(const void *p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word); // little-endian: the first character is the lowest lane
    return word;
}

// The top bit of each lane, set exactly where the lane of x is zero; no carry crosses lanes.
template <class CharT> std::uint64_t zero_lanes(std::uint64_t x)
{
    constexpr std::uint64_t low = ~lanes_of<CharT>::high;
    return ~(((x & low) + low) | x) & lanes_of<CharT>::high;
}

// "(" is 0x28 and ")" 0x29: a parenthesis is whatever reads 0x29 once its low bit is set.
template <class CharT> std::uint64_t paren_lanes(std::uint64_t word)
{
    constexpr std::uint64_t ones = lanes_of<CharT>::ones;
    return zero_lanes<CharT>((word | ones) ^ (ones * 0x29));
}

// The top bit of every lane gathered into the lowest lanes: the partial products of the multiply
// land on distinct bits, so nothing carries.
template <class CharT> std::uint64_t lane_bits(std::uint64_t lane_mask)
{
    using lanes = lanes_of<CharT>;
    constexpr std::uint64_t gather = [] {
        std::uint64_t g = 0;
        for (unsigned i = 0; i < lanes::count; ++i)
            g |= std::uint64_t(1) << (64 - lanes::count - (lanes::bits - 1) * i);
        return g;
    }();
    return ((lane_mask >> (lanes::bits - 1)) * gather) >> (64 - lanes::count);
}

// For four characters, indexed by their "(" bits and their ")" bits shifted by four: the change
// in depth across them and the lowest it goes, counted from 0 before them.
struct quad_steps
{
    std::int8_t change;
    std::int8_t lowest;
};

constexpr auto quads = [] {
    std::array<quad_steps, 256> table{};
    for (unsigned index = 0; index < table.size(); ++index) {
        int depth = 0;
        int lowest = 0;
        for (unsigned i = 0; i < 4; ++i) {
            depth += int(index >> i & 1) - int(index >> (4 + i) & 1);
            lowest = std::min(lowest, depth);
        }
        table[index] = {std::int8_t(depth), std::int8_t(lowest)};
    }
    return table;
}();

template <class CharT> struct portable_blocks
{
    static block_masks masks(const CharT *block)
    {
        constexpr unsigned lanes = lanes_of<CharT>::count;
        block_masks m{0, 0};
        for (unsigned w = 0; w < block_size / lanes; ++w) {
            const std::uint64_t word = load(block + lanes * w);
            const std::uint64_t paren = paren_lanes<CharT>(word);
            if (paren == 0)
                continue;
            const std::uint64_t close = zero_lanes<CharT>(word ^ (lanes_of<CharT>::ones * 0x29));
            m.open |= lane_bits<CharT>(paren & ~close) << (lanes * w);
            m.close |= lane_bits<CharT>(close) << (lanes * w);
        }
        return m;
    }

    static bool any_in_stretch(const CharT *stretch)
    {
        std::uint64_t any = 0;
        for (unsigned w = 0; w < stretch_blocks * block_size / lanes_of<CharT>::count; ++w)
            any |= paren_lanes<CharT>(load(stretch + lanes_of<CharT>::count * w));
        return any != 0;
    }

    static block_steps steps(const CharT *block, int floor, bool from_end)
    {
        const block_masks m = masks(block);
        int depth = 0;
        int lowest = 0;
        for (unsigned i = 0; i < block_size; i += 4) {
            const quad_steps q = quads[(m.open >> i & 15) | (m.close >> i & 15) << 4];
            lowest = std::min(lowest, depth + q.lowest);
            depth += q.change;
        }
        return {depth, lowest < (from_end ? floor + depth : floor)};
    }
};

template <class CharT>
std::size_t forward(const CharT *text, std::size_t blocks, std::size_t &depth)
{
    return scan_forward<portable_blocks<CharT>>(text, blocks, depth);
}

template <class CharT>
std::size_t backward(const CharT *text, std::size_t blocks, std::size_t &waiting)
{
    return scan_backward<portable_blocks<CharT>>(text, blocks, waiting);
}

} // namespace

const instruction_set_scans portable_scans = {{forward<char>, backward<char>},
                                              {forward<char16_t>, backward<char16_t>}};

} // namespace balance::detail
