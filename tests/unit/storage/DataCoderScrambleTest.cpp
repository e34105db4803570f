// Substitution tables, the position rule and the string scramblers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Storage/DataCoder.h"

namespace {

// Checks a pair of tables against the alphabet they work on. Both are indexed by a byte's place in
// the alphabet, not by its value: if encode[0] were '5' in the digit alphabet, decode[5] would
// have to be '0'.
template <size_t N>
void expectPermutationWithInverse(const std::array<uint8_t, N>& encode, const std::array<uint8_t, N>& decode,
                                  const std::vector<uint8_t>& alphabet) {
    // The loop below reads alphabet[i] for each i below N, so a size mismatch has to end the
    // helper first.
    ASSERT_EQ(alphabet.size(), N);
    std::set<uint8_t> members(alphabet.begin(), alphabet.end());
    // A set drops duplicates, so a table that uses one byte twice yields fewer images than the
    // alphabet has members and the comparison fails.
    std::set<uint8_t> images(encode.begin(), encode.end());
    EXPECT_EQ(images, members) << "the encode table is not a permutation of its alphabet";
    auto indexOf = [&](uint8_t b) {
        return size_t(std::find(alphabet.begin(), alphabet.end(), b) - alphabet.begin());
    };
    for (size_t i = 0; i < N; ++i) {
        EXPECT_EQ(decode[indexOf(encode[i])], alphabet[i]) << "decode does not invert encode at " << i;
    }
}

// Both ends are included. With 39, 126 and two skipped characters, 88 values shrink to 86, which
// must equal the size of the table.
std::vector<uint8_t> byteRange(int first, int last, std::set<int> skip = {}) {
    std::vector<uint8_t> v;
    for (int c = first; c <= last; ++c) {
        if (!skip.count(c)) v.push_back(static_cast<uint8_t>(c));
    }
    return v;
}

std::string allBytes() {
    std::string s;
    // The counter is an int because a byte-sized one would wrap from 255 to 0 and the loop would
    // not end.
    for (int i = 0; i < 256; ++i)
        s += static_cast<char>(i);
    return s;
}

}  // namespace

TEST(DataCoderTables, EveryEncodeTableIsAPermutationOfItsAlphabetAndDecodeItsInverse) {
    expectPermutationWithInverse(DataCoder::m_binEncodeKey, DataCoder::m_binDecodeKey, byteRange(0, 255));
    expectPermutationWithInverse(DataCoder::m_stringEncodeKey, DataCoder::m_stringDecodeKey,
                                 byteRange(33, 126));
    expectPermutationWithInverse(DataCoder::m_fileNameEncodeKey, DataCoder::m_fileNameDecodeKey,
                                 byteRange(48, 122));
    expectPermutationWithInverse(DataCoder::m_numEncodeKey, DataCoder::m_numDecodeKey, byteRange(48, 57));
    expectPermutationWithInverse(DataCoder::m_stringEncodeKeyHttp, DataCoder::m_stringDecodeKeyHttp,
                                 byteRange(39, 126, {'+', '='}));
}

TEST(DataCoderTables, EncodedFormsStayTheSameAcrossBuilds) {
    // Files written by earlier builds must keep reading: these pin the tables.
    EXPECT_EQ(DataCoder::deepEncodeString("Orvane saves 12 people!"), "nZ+x'B QyABQ Sb 0,Pn)>F");
    // Both letters C become H although they stand at positions 0 and 3, where the position rule
    // gives different pass counts.
    EXPECT_EQ(DataCoder::encodeFileName("CHECKD"), "Ht[Hw8");
    EXPECT_EQ(DataCoder::encodeNumStr("0123456789"), "1026798534");
    // '+' and '=' are left out of this alphabet, and '&' is 38, just below its first member 39, so
    // all three come through unchanged.
    EXPECT_EQ(DataCoder::deepEncodeStringForHttp("a+b=c&d"), "]+i=6&t");
    EXPECT_EQ(int(DataCoder::m_binEncodeKey[0]), 29);
}

TEST(DataCoderPositionRule, PassesFollowTheDivisibilityOrder) {
    // The first divisor that fits decides: 6 gives one pass, 5 two, 4 three, 3 four, 2 five, and
    // no match six. Position 8 is divisible by 4 and so takes 3; position 10 is divisible by 5 and
    // takes 2.
    const int expected[] = {1, 6, 5, 4, 3, 2, 1, 6, 3, 4, 2, 6};
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(DataCoder::passesAt(i), expected[i]) << "position " << i;
    EXPECT_EQ(DataCoder::passesAt(30), 1);  // divisible by 6 and 5: 6 wins
    EXPECT_EQ(DataCoder::passesAt(25), 2);
    EXPECT_EQ(DataCoder::passesAt(20), 2);  // by 5 before 4
    // 16 is divisible by both 4 and 2; 4 is tried first, so the result is 3 and not 5.
    EXPECT_EQ(DataCoder::passesAt(16), 3);
    EXPECT_EQ(DataCoder::passesAt(21), 4);
}

TEST(DataCoderPositionRule, EachCharacterGoesThroughTheTableItsNumberOfTimes) {
    std::string text(40, 'k');
    // '~' and '!' are the last and first members of the alphabet, 126 and 33. Positions 7 and 13
    // have no divisor from 2 to 6, so both edges go through six passes.
    text[7] = '~';
    text[13] = '!';
    std::string encoded = DataCoder::deepEncodeString(text);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        for (int n = 0; n < DataCoder::passesAt(i); ++n)
            c = DataCoder::encodeChar(c);
        EXPECT_EQ(encoded[i], c) << "position " << i;
    }
    // A tail continues the positions of the text before it.
    EXPECT_EQ(
        DataCoder::deepEncodeString(text.substr(0, 17)) + DataCoder::deepEncodeString(text.substr(17), 17),
        encoded);
}

TEST(DataCoderScramblers, RoundTripAndLeaveBytesOutsideTheAlphabetAlone) {
    // Every byte value occurs twice, 268 positions apart, so a position-dependent scrambler meets
    // it in two different places. The text also contains zero bytes, which must not end it.
    std::string text = allBytes() + "twelve chars" + allBytes();
    struct Case {
        const char* name;
        std::string (*encode)(const std::string&);
        std::string (*decode)(const std::string&);
        std::set<int> untouched;
    };
    // Collects the bytes outside first to last, plus the extra ones that lie inside the range but
    // are missing from the alphabet.
    auto outside = [](int first, int last, std::set<int> extra = {}) {
        std::set<int> s = std::move(extra);
        for (int c = 0; c < 256; ++c) {
            if (c < first || c > last) s.insert(c);
        }
        return s;
    };
    // deepEncodeString also takes a start position, so its address does not fit a one-argument
    // function pointer; the lambdas adapt it.
    const Case cases[] = {
        {"deep", [](const std::string& t) { return DataCoder::deepEncodeString(t); },
         [](const std::string& t) { return DataCoder::deepDecodeString(t); }, outside(33, 126)},
        {"http", DataCoder::deepEncodeStringForHttp, DataCoder::deepDecodeStringForHttp,
         outside(39, 126, {'+', '='})},
        {"string", DataCoder::encodeString, DataCoder::decodeString, outside(33, 126)},
        {"file name", DataCoder::encodeFileName, DataCoder::decodeFileName, outside(48, 122)},
        {"digits", DataCoder::encodeNumStr, DataCoder::decodeNumStr, outside(48, 57)},
    };
    for (const auto& c : cases) {
        std::string encoded = c.encode(text);
        ASSERT_EQ(encoded.size(), text.size()) << c.name;
        EXPECT_EQ(c.decode(encoded), text) << c.name;
        size_t changed = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            auto b = static_cast<uint8_t>(text[i]);
            if (c.untouched.count(b)) {
                EXPECT_EQ(encoded[i], text[i]) << c.name << ": byte " << int(b) << " changed";
            } else if (encoded[i] != text[i]) {
                // A byte of the alphabet may map to itself, as '2' does among the digits, so
                // changes are counted and not demanded for each byte. A scrambler that did nothing
                // would pass the round trip but fail the count.
                ++changed;
            }
        }
        EXPECT_GT(changed, 0u) << c.name << " scrambled nothing";
    }
}

TEST(DataCoderScramblers, TwelveLetterTextComesBack) {
    std::string text = "HelloOrvane!";
    std::string encoded = DataCoder::deepEncodeString(text);
    EXPECT_NE(encoded, text);
    EXPECT_EQ(DataCoder::deepDecodeString(encoded), text);
    EXPECT_EQ(DataCoder::decodeChar(DataCoder::encodeChar('Q')), 'Q');
    // A space is 32, one below the first member of the alphabet, and stays as it is.
    EXPECT_EQ(DataCoder::encodeChar(' '), ' ');
}
