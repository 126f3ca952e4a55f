// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The check report for the cases that matter, in UTF-8 and UTF-16, and against the reference.
#include "balance_check.h"
#include "instruction_sets.h"
#include "reference_check.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <initializer_list>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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

// Printed as the text under check, in place of the raw bytes that GoogleTest prints otherwise.
void PrintTo(const check_case &c, std::ostream *out)
{
    *out << testing::PrintToString(c.line);
}

// The cases are named by their report's outcome and place in the table.
std::string case_name(const testing::TestParamInfo<check_case> &info)
{
    const std::string &report = info.param.report;
    const std::string outcome = report == balanced                     ? "balanced"
                                : report.ends_with("left parenthesis") ? "missing_left"
                                                                       : "missing_right";
    return outcome + "_" + std::to_string(info.index);
}

class CheckReport : public testing::TestWithParam<check_case>
{
};

TEST_P(CheckReport, is_the_same_in_utf8_and_utf16)
{
    const check_case &c = GetParam();
    EXPECT_EQ(balance::checkline(c.line), c.report);
    EXPECT_EQ(balance::checkline(utf16(c.line)), utf16(c.report));
}

// The report is made in the buffer of the text moved in, which a failure report keeps whatever
// its length: a huge text is never copied.
TEST(CheckReport, is_made_in_the_buffer_of_the_text_moved_in)
{
    for (const std::size_t culprit : {std::size_t(0), std::size_t(5'000), std::size_t(9'999)}) {
        std::u16string text(10'000, u'x');
        text.reserve(text.size() + 32);
        text[culprit] = u')';
        const char16_t *buffer = text.data();
        const std::u16string report = balance::checkline(std::move(text));
        EXPECT_EQ(report.data(), buffer) << "culprit at " << culprit;
        EXPECT_EQ(report.size(), culprit + 1 + left.size());
    }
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
        check_case{"\n\n)\n", "\n\n)" + left}),
    case_name);

// Texts of lengths on both sides of the 64-character block, the 512-character stretch that plain
// text is passed in and a 4096-byte page, made to reach every outcome: random ones, and balanced
// ones with one parenthesis put in or taken out.
template <class CharT>
std::vector<std::basic_string<CharT>> generated_texts(std::u16string_view others)
{
    std::mt19937 random(20261216);
    const auto other = [&] { return static_cast<CharT>(others[random() % others.size()]); };
    std::vector<std::size_t> lengths;
    for (const std::size_t around : {0, 64, 128, 512, 1024, 4096, 3 * 512 + 64})
        for (std::size_t length = around < 2 ? 0 : around - 2; length <= around + 2; ++length)
            lengths.push_back(length);
    for (int i = 0; i < 300; ++i)
        lengths.push_back(random() % 700);

    std::vector<std::basic_string<CharT>> texts;
    for (const std::size_t length : lengths) {
        std::basic_string<CharT> mixed;
        const unsigned paren_share = 1 + random() % 8; // out of 8
        for (std::size_t i = 0; i < length; ++i)
            mixed += random() % 8 < paren_share ? CharT(random() % 2 ? '(' : ')') : other();
        texts.push_back(mixed);

        std::basic_string<CharT> nested;
        std::size_t depth = 0;
        const std::size_t most = 1 + random() % 100;
        for (std::size_t i = 0; i < length; ++i) {
            const bool open = depth == 0 || (depth < most && random() % 2);
            nested += random() % 3 == 0 ? other() : CharT(open ? '(' : ')');
            depth = nested.back() == CharT('(')   ? depth + 1
                    : nested.back() == CharT(')') ? depth - 1
                                                  : depth;
        }
        texts.push_back(nested);
        if (!nested.empty()) {
            const std::size_t at = random() % nested.size();
            std::basic_string<CharT> changed = nested;
            changed.insert(changed.begin() + std::ptrdiff_t(at), CharT(random() % 2 ? '(' : ')'));
            texts.push_back(changed);
        }

        // Plain text with a few parentheses on either side of where a stretch or a block begins.
        std::basic_string<CharT> sparse;
        for (std::size_t i = 0; i < length; ++i)
            sparse += other();
        for (int k = random() % 4; k > 0 && length > 0; --k) {
            const std::size_t edge = (random() % 2 ? 512 : 64) * (1 + random() % 4);
            sparse[std::min(length - 1, edge + random() % 3 - 1)] = random() % 2 ? '(' : ')';
        }
        texts.push_back(sparse);
    }

    // Depths around the 64 that a block can change it by, from starts around a block's start: the
    // culprit is then the last ")" or the first "(".
    for (const std::size_t depth : {1, 62, 63, 64, 65, 127, 128, 129, 600})
        for (const std::size_t start : {0, 1, 63, 64, 65}) {
            const std::basic_string<CharT> lead(start, CharT('x'));
            const std::basic_string<CharT> opens(depth, CharT('('));
            const std::basic_string<CharT> closes(depth, CharT(')'));
            texts.push_back(lead + opens + closes + CharT(')'));
            texts.push_back(lead + CharT('(') + opens + closes);
        }
    return texts;
}

// Texts aimed at how the vector scans decide a chunk of 16 rows (256, 512 or 1024 characters):
// segments of 16 consecutive characters, each row's 16-byte blocks, and the depths that a byte
// holds (a chunk is decided in wrapping bytes against a floor at most 112 below its start).
template <class CharT> std::vector<std::basic_string<CharT>> chunk_texts(std::u16string_view others)
{
    std::mt19937 random(20261217);
    const auto plain = [&](std::size_t length) {
        std::basic_string<CharT> text;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<CharT>(others[random() % others.size()]);
        return text;
    };
    const auto run = [](std::size_t length, char paren) {
        return std::basic_string<CharT>(length, CharT(paren));
    };
    std::vector<std::basic_string<CharT>> texts;

    // One ")" too many, or one "(" left, at and next to each edge of segments, rows and chunks,
    // with a few parentheses open before it; the same in every kind of character.
    for (const std::size_t edge : {15,  16,  17,  31,  32,  33,   63,   64,   65,   255,
                                   256, 257, 511, 512, 513, 1023, 1024, 1025, 2047, 2048})
        for (const std::size_t open : {0, 1, 3})
            for (const std::size_t at : {edge - 1, edge, edge + 1}) {
                if (at < 2 * open)
                    continue;
                std::basic_string<CharT> text = plain(at - 2 * open) + run(open, '(');
                text += plain(open) + CharT(')') + run(open, ')');
                texts.push_back(text + plain(random() % 1100));
                texts.push_back(run(open, '(') + plain(at - open) + CharT('(') + run(open, ')'));
            }

    // Around the depths that a byte can hold and a chunk can reach, from starts around the edges:
    // a rise of `depth` then a fall of one more or of a segment more (its lowest point as far below
    // the chunk's start as a byte goes), or of one fewer (the first "(" left open).
    for (const std::size_t depth : {16,  17,  110, 111, 112, 113, 126, 127,  128,  129,
                                    130, 255, 256, 257, 511, 512, 513, 1023, 1024, 1025})
        for (const std::size_t start : {0, 1, 16, 200, 255, 256, 511, 512, 1000}) {
            const std::basic_string<CharT> lead = plain(start);
            texts.push_back(lead + run(depth, '(') + run(depth + 1, ')') + plain(50));
            texts.push_back(lead + run(depth, '(') + run(depth + 16, ')') + plain(50));
            texts.push_back(lead + run(depth, '(') + run(depth - 1, ')') + plain(50));
        }

    // Runs of 127 and more of one parenthesis inside a chunk that starts near depth 0, whose
    // changes wrap a byte: balanced, then one ")" too many after the run, or one "(" left before
    // it.
    for (const std::size_t length : {112, 127, 128, 200, 256, 300, 384})
        for (const std::size_t depth : {0, 1, 5, 100}) {
            const std::basic_string<CharT> lead = run(depth, '(') + plain(random() % 40);
            const std::basic_string<CharT> rise = run(length, '(') + plain(random() % 20);
            const std::basic_string<CharT> fall = run(length, ')') + plain(random() % 20);
            const std::basic_string<CharT> close = run(depth, ')');
            texts.push_back(lead + rise + fall + close);
            texts.push_back(lead + rise + fall + close + CharT(')') + plain(600));
            texts.push_back(lead + fall.substr(0, depth + 1) + rise + fall);
            texts.push_back(lead + CharT('(') + rise + fall + close);
        }

    // Two segments of one chunk that both dip below zero: going forward the culprit is in the
    // first, going back (two "(" left open) in the last, whichever segments and chunk they are in.
    for (const std::size_t first : {0, 5, 16, 40, 255, 300, 1000})
        for (const std::size_t gap : {1, 15, 16, 17, 100, 600}) {
            texts.push_back(plain(first) + CharT(')') + plain(gap) + CharT(')') + plain(30));
            texts.push_back(plain(first) + CharT('(') + plain(gap) + CharT('(') + plain(30));
            texts.push_back(plain(first) + CharT('(') + plain(gap) + CharT('(') + run(1, ')'));
        }

    // Text that only seems plain to a chunk's sums, again and again: balanced pairs with the last
    // row of each chunk empty, for as many chunks as it takes the scan to give up looking for plain
    // text, then real plain text, then more of the same; the culprit anywhere in it.
    for (const std::size_t chunk : {256, 512, 1024}) {
        std::basic_string<CharT> seeming;
        for (std::size_t i = 0; i < chunk - chunk / 16; i += 2)
            seeming += {CharT('('), CharT(')')};
        seeming += run(chunk / 16, ' ');
        std::basic_string<CharT> text;
        for (std::size_t i = 0; i < 150; ++i)
            text += seeming;
        text += plain(3000) + text;
        texts.push_back(text);
        for (int k = 0; k < 6; ++k) {
            const std::size_t at = random() % text.size();
            std::basic_string<CharT> changed = text;
            changed.insert(changed.begin() + std::ptrdiff_t(at), CharT(k % 2 ? '(' : ')'));
            texts.push_back(changed);
        }
    }

    // Dense random parentheses near depth 0, whose culprit falls anywhere in a chunk.
    for (int i = 0; i < 200; ++i) {
        std::basic_string<CharT> text;
        std::size_t depth = 0;
        const std::size_t length = 200 + random() % 2400;
        for (std::size_t k = 0; k < length; ++k) {
            const unsigned roll = random() % 16;
            const bool open = roll < 7 || (roll < 14 && depth == 0 && random() % 64 != 0);
            text += roll >= 14 ? plain(1)[0] : CharT(open ? '(' : ')');
            depth = text.back() == CharT('(')   ? depth + 1
                    : text.back() == CharT(')') ? depth - (depth > 0)
                                                : depth;
        }
        texts.push_back(text);
    }
    return texts;
}

template <class CharT>
void agrees_with_reference(const std::vector<std::basic_string<CharT>> &texts)
{
    for (const auto &text : texts) {
        const std::basic_string_view<CharT> line(text);
        const auto expected = reference::checkline(line);
        ASSERT_EQ(balance::checkline(text), expected) << "length " << line.size();
        for (const auto &scans : balance::detail::usable_scans())
            ASSERT_EQ(balance::report(text, balance::detail::find_culprit_with(scans, line)),
                      expected)
                << "scans " << scans.name << ", length " << line.size();
    }
}

// The other characters: in UTF-8 bytes, in UTF-16 units, among them ones whose low byte is a
// parenthesis ("\u0128", "\uFF29") and ones that narrow to the most and least a byte holds.
constexpr std::u16string_view utf8_others = u"ab \n\t[]{}\x80\xC3\xA9";
constexpr std::u16string_view utf16_others =
    u"ab \n\t[]{}\u00e9\u2028\u0129\u0128\uFF29\u7F7F\x8080\xD83D\xDE00";

// Every instruction set that this processor runs, the portable one included, gives the reference's
// report.
TEST(CheckReport, agrees_with_the_stack_of_positions_on_generated_texts)
{
    agrees_with_reference(generated_texts<char>(utf8_others));
    agrees_with_reference(generated_texts<char16_t>(utf16_others));
}

TEST(CheckReport, agrees_with_the_stack_of_positions_at_the_edges_and_depths_of_a_chunk)
{
    agrees_with_reference(chunk_texts<char>(utf8_others));
    agrees_with_reference(chunk_texts<char16_t>(utf16_others));
}

// The processor's features as the kernel lists them (x86's "flags", Arm's "Features"), apart from
// the program's own checks; none where there is no such list.
std::set<std::string> kernel_cpu_flags()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
#if HWY_ARCH_X86
    const std::string key = "flags";
#else
    const std::string key = "Features";
#endif
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.rfind(key, 0) == 0) {
            std::istringstream words(line.substr(line.find(':') + 1));
            return {std::istream_iterator<std::string>(words), {}};
        }
    return {};
}

// A target left out would only be slower, and one chosen wrongly would crash on older processors:
// neither shows in the reports above. Each target that Highway builds is expected where the kernel
// lists all that its scans need, or where it is the compiler's baseline; targets that the choice
// does not know are expected to be left out.
TEST(Scans, are_built_and_chosen_for_every_target_that_the_processor_runs)
{
    const std::set<std::string> flags = kernel_cpu_flags();
    if (flags.empty())
        GTEST_SKIP() << "the kernel lists no processor features here";
#if HWY_ARCH_X86
    const auto has = [&](std::initializer_list<const char *> names) {
        return std::all_of(names.begin(), names.end(),
                           [&](const char *n) { return flags.count(n); });
    };
    // Each of x86's targets needs all that the one before it needs.
    const bool ssse3 = has({"ssse3"}), sse4 = ssse3 && has({"sse4_1", "sse4_2"}),
               avx2 = sse4 && has({"avx", "avx2", "bmi1", "bmi2"}),
               avx3 = avx2 && has({"avx512f", "avx512vl", "avx512dq", "avx512bw"}),
               dl = avx3 && has({"avx512vbmi", "avx512_vbmi2", "avx512_vnni", "avx512_bitalg",
                                 "avx512_vpopcntdq", "gfni"});
#endif
    const std::pair<std::int64_t, bool> known[] = {
#if HWY_ARCH_X86
        {HWY_SSSE3, ssse3},
        {HWY_SSE4, sse4},
        {HWY_AVX2, avx2},
        {HWY_AVX3, avx3},
        {HWY_AVX3_DL, dl},
#ifdef HWY_AVX3_SPR
        {HWY_AVX3_ZEN4, dl && has({"avx512_bf16"})},
        {HWY_AVX3_SPR, dl && has({"avx512_bf16", "avx512_fp16"})},
#endif
#endif
        {HWY_EMU128, false}, // the portable scans stand in for it
    };
    std::vector<std::string> expected{"portable"};
    for (int bit = 63; bit-- > 0;) {
        const std::int64_t target = std::int64_t(1) << bit;
        const auto listed = std::find_if(std::begin(known), std::end(known),
                                         [&](const auto &k) { return k.first == target; });
        const std::int64_t portable = HWY_SCALAR | HWY_EMU128;
        if ((HWY_TARGETS & target) != 0 && ((target & HWY_ENABLED_BASELINE & ~portable) != 0 ||
                                            (listed != std::end(known) && listed->second)))
            expected.push_back(hwy::TargetName(target));
    }
    std::vector<std::string> chosen;
    for (const auto &scans : balance::detail::usable_scans())
        chosen.push_back(scans.name);
    EXPECT_EQ(chosen, expected);
}

TEST(FailureReport, is_the_text_up_to_the_position_then_the_message)
{
    EXPECT_EQ(balance::missing_left("ab)cd"s, 2), "ab)" + left);
    EXPECT_EQ(balance::missing_right("ab(cd"s, 2), "ab(" + right);
    EXPECT_EQ(balance::missing_right(u"(\n"s, 0), utf16("(" + right));
    EXPECT_EQ(balance::missing_left("x\n)"s, 2), "x\n)" + left);
}

} // namespace
