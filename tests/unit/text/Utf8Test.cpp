/*
 * Decodes and encodes UTF-8 through a table of byte strings, a round trip, a pseudo-random byte
 * stream and a few character class lookups. A table row is decoded once, and the return value, the
 * decoded text and utf8Length are all compared with it, so the length count has to agree with the
 * decoder on malformed input too.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/text/Utf8.h"

using namespace e2d;

namespace {

// A false valid still comes with a full expected text, because bad bytes are replaced and decoding
// goes on after them.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
    bool valid;
};

class Utf8DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTest, DecodesOrReplacesEachBadSubpartOnce) {
    const DecodeCase& c = GetParam();
    std::u32string out;
    EXPECT_EQ(utf8ToUtf32(c.bytes, out), c.valid);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(utf8Length(c.bytes), c.expected.size());
}

const char32_t R = kReplacementCharacter;

// The number of replacements follows the longest usable prefix: E4 BD cut short is one prefix and
// gives one, while in E0 80 AF the 80 cannot follow E0, so the three bytes give three. Some
// literals are split because a hex escape takes in every hex digit after it: "\x80b" would be a
// single escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    ::testing::Values(DecodeCase{"empty", "", U"", true}, DecodeCase{"ascii", "Hi!", U"Hi!", true},
                      DecodeCase{"twoByte", "caf\xC3\xA9", U"caf\u00E9", true},
                      DecodeCase{"threeByte", "\xE4\xBD\xA0\xE5\xA5\xBD", U"\u4F60\u597D", true},
                      DecodeCase{"fourByte", "\xF0\x9F\x9A\x80", U"\U0001F680", true},
                      DecodeCase{"largestScalar", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", true},
                      DecodeCase{"truncatedAtEnd", "ab\xE4\xBD", std::u32string(U"ab") + R, false},
                      DecodeCase{"truncatedThenAscii",
                                 "\xE4\xBD"
                                 "z",
                                 std::u32string{R, U'z'}, false},
                      DecodeCase{"loneContinuation",
                                 "a\x80"
                                 "b",
                                 std::u32string{U'a', R, U'b'}, false},
                      DecodeCase{"overlongSlash", "\xC0\xAF", std::u32string{R, R}, false},
                      DecodeCase{"overlongThreeByte", "\xE0\x80\xAF", std::u32string{R, R, R}, false},
                      DecodeCase{"overlongFourByte", "\xF0\x8F\xBF\xBF", std::u32string{R, R, R, R}, false},
                      DecodeCase{"surrogate", "\xED\xA0\x80", std::u32string{R, R, R}, false},
                      DecodeCase{"aboveMaximum", "\xF4\x90\x80\x80", std::u32string{R, R, R, R}, false},
                      DecodeCase{"invalidLead",
                                 "\xFF\xFE"
                                 "A",
                                 std::u32string{R, R, U'A'}, false},
                      DecodeCase{"badSecondKeepsIt",
                                 "\xE4"
                                 "A",
                                 std::u32string{R, U'A'}, false}),
    [](const ::testing::TestParamInfo<DecodeCase>& p) { return std::string(p.param.name); });

TEST(Utf8Test, EncodingRoundTripsAndReplacesNonScalars) {
    const std::u32string text = U"a\u00E9\u4F60\U0001F680";
    EXPECT_EQ(utf8ToUtf32(utf32ToUtf8(text)), text);
    // D800 is a surrogate and 110000 is one past the largest scalar, so each becomes U+FFFD, which
    // is EF BF BD in UTF-8.
    EXPECT_EQ(utf32ToUtf8(std::u32string{char32_t(0xD800), char32_t(0x110000)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8Test, RandomBytesNeverCrashAndStayBounded) {
    // The fixed seed and the wrapping unsigned arithmetic give the same bytes on every run. The
    // top byte is taken because the low bits of such a generator repeat after short periods.
    uint32_t state = 12345;
    std::string bytes;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    std::u32string out;
    utf8ToUtf32(bytes, out);
    // A decoded character uses up at least one byte, so the output cannot outgrow the input.
    EXPECT_LE(out.size(), bytes.size());
    for (char32_t c : out)
        EXPECT_TRUE(c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF));
    // Whatever was decoded encodes back to well-formed UTF-8.
    std::u32string again;
    EXPECT_TRUE(utf8ToUtf32(utf32ToUtf8(out), again));
    EXPECT_EQ(again, out);
}

TEST(Utf8Test, CharacterClassesForLineBreaking) {
    EXPECT_TRUE(isUnicodeSpace(U' '));
    EXPECT_TRUE(isUnicodeSpace(U'\u3000'));
    EXPECT_FALSE(isUnicodeSpace(U'a'));
    EXPECT_TRUE(isCJKUnicode(U'\u4F60'));
    EXPECT_TRUE(isCJKUnicode(U'\u3042'));  // hiragana
    EXPECT_TRUE(isCJKUnicode(U'\uAC00'));  // hangul
    EXPECT_FALSE(isCJKUnicode(U'a'));
    EXPECT_FALSE(isCJKUnicode(U'\u00E9'));
}

}  // namespace
