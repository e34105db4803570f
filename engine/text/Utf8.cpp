#include "engine/text/Utf8.h"

#include <cstdint>

namespace e2d {

namespace {

// Decodes one code point at `i`, advancing `i` past it; ill-formed input yields U+FFFD and advances by
// the maximal subpart so that the following valid character is never swallowed.
char32_t decodeOne(std::string_view s, size_t& i, bool& valid) {
    const auto b0 = static_cast<uint8_t>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t cp;
    uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // overlong below U+0800
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;  // overlong below U+10000
        if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        // Continuation bytes without a lead, C0/C1 (always overlong) and F5..FF.
        ++i;
        valid = false;
        return kReplacementCharacter;
    }
    size_t j = i + 1;
    for (int k = 0; k < extra; ++k, ++j) {
        if (j >= s.size()) {
            i = j;
            valid = false;
            return kReplacementCharacter;
        }
        const auto b = static_cast<uint8_t>(s[j]);
        const uint8_t min = k == 0 ? lo : 0x80, max = k == 0 ? hi : 0xBF;
        if (b < min || b > max) {
            i = j;
            valid = false;
            return kReplacementCharacter;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i = j;
    return cp;
}

void encodeOne(char32_t c, std::string& out) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

bool utf8ToUtf32(std::string_view utf8, std::u32string& out) {
    out.clear();
    out.reserve(utf8.size());
    bool valid = true;
    size_t i = 0;
    while (i < utf8.size())
        out.push_back(decodeOne(utf8, i, valid));
    return valid;
}

std::u32string utf8ToUtf32(std::string_view utf8) {
    std::u32string out;
    utf8ToUtf32(utf8, out);
    return out;
}

std::string utf32ToUtf8(std::u32string_view utf32) {
    std::string out;
    out.reserve(utf32.size());
    for (char32_t c : utf32)
        encodeOne(c, out);
    return out;
}

size_t utf8Length(std::string_view utf8) {
    size_t n = 0, i = 0;
    bool valid = true;
    while (i < utf8.size()) {
        decodeOne(utf8, i, valid);
        ++n;
    }
    return n;
}

bool isUnicodeSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isCJKUnicode(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) ||  // Hangul Jamo
           (c >= 0x2E80 && c <= 0x2FDF) ||  // CJK radicals, Kangxi
           (c >= 0x2FF0 && c <= 0x303F) ||  // ideographic description, CJK symbols and punctuation
           (c >= 0x3040 && c <= 0x31FF) ||  // kana, bopomofo, hangul compatibility, kanbun
           (c >= 0x3200 && c <= 0x4DBF) ||  // enclosed, compatibility, extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
           (c >= 0xA960 && c <= 0xA97F) ||  // Hangul Jamo extended A
           (c >= 0xAC00 && c <= 0xD7FF) ||  // Hangul syllables and Jamo extended B
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // half- and full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographic planes
}

}  // namespace e2d
