#pragma once
// UTF-8 <-> UTF-32 conversion and the character classes line breaking needs.
//
// Decoding never fails: every byte sequence that is not well-formed UTF-8 (a stray continuation byte,
// a truncated sequence, an overlong form, a surrogate or a value above U+10FFFF) becomes one U+FFFD per
// maximal bad subpart, the way the Unicode standard recommends, so text from any file can be shown.

#include <string>
#include <string_view>

namespace e2d {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Returns false when the input held ill-formed sequences (they were replaced, not dropped).
bool utf8ToUtf32(std::string_view utf8, std::u32string& out);
std::u32string utf8ToUtf32(std::string_view utf8);
// Code points that are not Unicode scalar values are written as U+FFFD.
std::string utf32ToUtf8(std::u32string_view utf32);
// The number of code points the decoder yields for the input.
size_t utf8Length(std::string_view utf8);

// Characters a line may break after (a space of any kind).
bool isUnicodeSpace(char32_t c);
// Ideographs, kana, hangul and their punctuation: a line may break before and after any of them.
bool isCJKUnicode(char32_t c);

}  // namespace e2d
