// The scans over whole blocks of 64 characters that find an unmatched parenthesis, in two forms:
// with the fastest vector instructions this processor runs, and in plain C++ for processors
// without them (kept, and tested, as the reference for the other).
#pragma once

#include <cstddef>

namespace balance::detail {

// Scans `blocks` blocks of 64 characters from text forward, depth being the number of "(" open
// before them; returns the position of the first ")" that finds none open, or nowhere, and leaves
// depth as it is after them.
std::size_t scan_forward(const char *text, std::size_t blocks, std::size_t &depth);
std::size_t scan_forward(const char16_t *text, std::size_t blocks, std::size_t &depth);
std::size_t scan_forward_portable(const char *text, std::size_t blocks, std::size_t &depth);
std::size_t scan_forward_portable(const char16_t *text, std::size_t blocks, std::size_t &depth);

// Scans back from the end, waiting being the number of ")" after the blocks still to be matched;
// returns the position of the last "(" that no ")" after it closes, or nowhere.
std::size_t scan_backward(const char *text, std::size_t blocks, std::size_t &waiting);
std::size_t scan_backward(const char16_t *text, std::size_t blocks, std::size_t &waiting);
std::size_t scan_backward_portable(const char *text, std::size_t blocks, std::size_t &waiting);
std::size_t scan_backward_portable(const char16_t *text, std::size_t blocks, std::size_t &waiting);

} // namespace balance::detail
