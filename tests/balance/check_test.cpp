// The check report for the cases that matter, in UTF-8 and UTF-16, and against the reference.
#include "balance_check.h"
#include "reference_check.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>

using namespace std::literals;

namespace {

// UTF-8 to UTF-16, enough for the well-formed literals below.
std::u16string utf16(std::string_view utf8)
{
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += 1 + extra;
        if (code >= 0x10000) {
            out += char16_t(0xD800 + ((code - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += char16_t(code);
        }
    }
    return out;
}

const std::string left = "\nMissing left parenthesis";
const std::string right = "\nMissing right parenthesis";
const std::string balanced = "Parents are balanced";

struct check_case
{
    std::string line;
    std::string report;
};

class CheckReport : public testing::TestWithParam<check_case>
{
};

TEST_P(CheckReport, is_the_same_in_utf8_and_utf16)
{
    const check_case &c = GetParam();
    EXPECT_EQ(balance::checkline(std::string_view(c.line)), c.report);
    EXPECT_EQ(balance::checkline(std::u16string_view(utf16(c.line))), utf16(c.report));
}

const std::string deep(100'000, '(');
const std::string deep_close(100'000, ')');

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckReport,
    testing::Values(
        // Balanced: only "(" and ")" count, line breaks and other brackets are passed over.
        check_case{"", balanced}, check_case{"no brackets here", balanced},
        check_case{"(a)(b)", balanced}, check_case{"[(])", balanced}, check_case{"(\n)", balanced},
        check_case{deep + deep_close, balanced},
        // Missing left: the scan stops at the first unmatched ")", whatever follows it.
        check_case{")", ")" + left}, check_case{"a)b(", "a)" + left},
        check_case{"(a))(", "(a))" + left}, check_case{"x\n)", "x\n)" + left},
        check_case{"one\ntwo (\nthree )\n) four", "one\ntwo (\nthree )\n)" + left},
        check_case{deep + deep_close + ")(", deep + deep_close + ")" + left},
        check_case{"héllo wörld ✓ 😀)", "héllo wörld ✓ 😀)" + left},
        // Missing right: reported at the last "(" left open, not the first.
        check_case{"(", "(" + right}, check_case{"(()", "(" + right},
        check_case{"(a(b", "(a(" + right}, check_case{"((a)(b", "((a)(" + right},
        check_case{deep + deep_close.substr(1), "(" + right},
        check_case{"naïve 😀 (\u00a0x\t(y)", "naïve 😀 (" + right},
        // The prefix is copied unchanged: no-break spaces, tabs, CR and NUL stay as they are.
        check_case{"a\u00a0b\t\r\n\0c("s, "a\u00a0b\t\r\n\0c("s + right},
        check_case{"\n\n)\n", "\n\n)" + left}));

// Random texts over the characters that matter, with lengths on both sides of powers of two.
template <class CharT> void agrees_with_reference(std::u16string_view alphabet)
{
    std::mt19937 random(20261216);
    for (int round = 0; round < 4000; ++round) {
        const std::size_t length = random() % 300;
        std::basic_string<CharT> line;
        for (std::size_t i = 0; i < length; ++i) {
            // Mostly parentheses, so that every outcome comes up often.
            const char16_t c = random() % 4 == 0 ? alphabet[random() % alphabet.size()]
                                                 : (random() % 2 ? u'(' : u')');
            line += static_cast<CharT>(c);
        }
        const std::basic_string_view<CharT> view(line);
        ASSERT_EQ(balance::checkline(view), reference::checkline(view)) << "round " << round;
    }
}

TEST(CheckReport, agrees_with_the_stack_of_positions_on_random_texts)
{
    agrees_with_reference<char>(u"ab \n\t[]{}\x80\xC3\xA9");
    agrees_with_reference<char16_t>(u"ab \n\t[]{}\u00e9\u2028\xD83D\xDE00");
}

TEST(FailureReport, is_the_text_up_to_the_position_then_the_message)
{
    EXPECT_EQ(balance::missing_left("ab)cd"sv, 2), "ab)" + left);
    EXPECT_EQ(balance::missing_right("ab(cd"sv, 2), "ab(" + right);
    EXPECT_EQ(balance::missing_right(u"(\n"sv, 0), u"(" + utf16(right));
    EXPECT_EQ(balance::missing_left("x\n)"sv, 2), "x\n)" + left);
}

} // namespace
