// The block scans with the widest vector instructions the processor has, chosen at run time.
#include "block_scan.h"
#include "paren_scan.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "paren_scan_simd.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace balance::detail::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Lane is uint8_t for UTF-8 and uint16_t for UTF-16. Every vector target holds a multiple of 8
// lanes, so each vector's mask bits fill whole bytes of a block's masks; the one-lane scalar
// target, which has no vectors to use, hands over to the portable code.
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

#else

template <class Lane, class CharT>
std::size_t forward(const CharT *text, std::size_t blocks, std::size_t &depth)
{
    return scan_forward_portable(text, blocks, depth);
}

template <class Lane, class CharT>
std::size_t backward(const CharT *text, std::size_t blocks, std::size_t &waiting)
{
    return scan_backward_portable(text, blocks, waiting);
}

#endif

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

} // namespace balance::detail::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace balance::detail {

HWY_EXPORT(forward_utf8);
HWY_EXPORT(forward_utf16);
HWY_EXPORT(backward_utf8);
HWY_EXPORT(backward_utf16);

std::size_t scan_forward(const char *text, std::size_t blocks, std::size_t &depth)
{
    return HWY_DYNAMIC_DISPATCH(forward_utf8)(text, blocks, depth);
}

std::size_t scan_forward(const char16_t *text, std::size_t blocks, std::size_t &depth)
{
    return HWY_DYNAMIC_DISPATCH(forward_utf16)(text, blocks, depth);
}

std::size_t scan_backward(const char *text, std::size_t blocks, std::size_t &waiting)
{
    return HWY_DYNAMIC_DISPATCH(backward_utf8)(text, blocks, waiting);
}

std::size_t scan_backward(const char16_t *text, std::size_t blocks, std::size_t &waiting)
{
    return HWY_DYNAMIC_DISPATCH(backward_utf16)(text, blocks, waiting);
}

} // namespace balance::detail
#endif
