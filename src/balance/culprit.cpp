// Finds the culprit with the block scans: whole blocks in place, a partial last block padded.
#include "culprit.h"

#include "block_scan.h"
#include "paren_scan.h"

#include <algorithm>
#include <array>

namespace balance {

namespace {

using detail::block_size;
using detail::nowhere;

// Forward and Backward are the block scans of one form, vector or portable.
template <class CharT, class Forward, class Backward>
culprit find(std::basic_string_view<CharT> line, Forward forward, Backward backward)
{
    const std::size_t whole = line.size() / block_size;
    std::array<CharT, block_size> tail{}; // the last characters, padded with NUL, no parenthesis
    const auto rest = line.substr(whole * block_size);
    std::copy(rest.begin(), rest.end(), tail.begin());
    const std::size_t tail_blocks = rest.empty() ? 0 : 1;

    std::size_t depth = 0;
    if (const std::size_t pos = forward(line.data(), whole, depth); pos != nowhere)
        return {missing::left, pos};
    if (const std::size_t pos = forward(tail.data(), tail_blocks, depth); pos != nowhere)
        return {missing::left, whole * block_size + pos};
    if (depth == 0)
        return {missing::none, 0};

    // Everything after the last "(" left open is balanced, so it is the first "(" met going back
    // that no ")" after it closes.
    std::size_t waiting = 0;
    if (const std::size_t pos = backward(tail.data(), tail_blocks, waiting); pos != nowhere)
        return {missing::right, whole * block_size + pos};
    return {missing::right, backward(line.data(), whole, waiting)};
}

template <class CharT> culprit find_fastest(std::basic_string_view<CharT> line)
{
    return find(
        line,
        [](const CharT *text, std::size_t blocks, std::size_t &depth) {
            return detail::scan_forward(text, blocks, depth);
        },
        [](const CharT *text, std::size_t blocks, std::size_t &waiting) {
            return detail::scan_backward(text, blocks, waiting);
        });
}

template <class CharT> culprit find_portable(std::basic_string_view<CharT> line)
{
    return find(
        line,
        [](const CharT *text, std::size_t blocks, std::size_t &depth) {
            return detail::scan_forward_portable(text, blocks, depth);
        },
        [](const CharT *text, std::size_t blocks, std::size_t &waiting) {
            return detail::scan_backward_portable(text, blocks, waiting);
        });
}

} // namespace

culprit find_culprit(std::string_view line)
{
    return find_fastest(line);
}
culprit find_culprit(std::u16string_view line)
{
    return find_fastest(line);
}

namespace detail {
culprit find_culprit_portable(std::string_view line)
{
    return find_portable(line);
}
culprit find_culprit_portable(std::u16string_view line)
{
    return find_portable(line);
}
} // namespace detail

} // namespace balance
