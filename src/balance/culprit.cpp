// One pass that counts open parentheses, and a pass back from the end only when some stay open.
#include "culprit.h"

namespace balance {

namespace {

// Only the depth is kept, not a stack of positions: the last "(" left open is found afterwards by
// walking back from the end, where everything after it is balanced.
template <class CharT> culprit find(std::basic_string_view<CharT> line)
{
    std::size_t depth = 0;
    for (std::size_t pos = 0; pos < line.size(); ++pos) {
        if (line[pos] == CharT('(')) {
            ++depth;
        } else if (line[pos] == CharT(')')) {
            if (depth == 0)
                return {missing::left, pos};
            --depth;
        }
    }
    if (depth == 0)
        return {missing::none, 0};

    std::size_t closed = 0;
    for (std::size_t pos = line.size(); pos-- > 0;) {
        if (line[pos] == CharT(')')) {
            ++closed;
        } else if (line[pos] == CharT('(')) {
            if (closed == 0)
                return {missing::right, pos};
            --closed;
        }
    }
    return {missing::none, 0}; // not reached: depth > 0 means some "(" is open
}

} // namespace

culprit find_culprit(std::string_view line)
{
    return find(line);
}
culprit find_culprit(std::u16string_view line)
{
    return find(line);
}

} // namespace balance
