#include <gtest/gtest.h>

#include "text/utf16_text.h"

namespace {

ByteData Units(std::initializer_list<unsigned> units) {
    ByteData bytes;
    for (unsigned unit : units) {
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    return bytes;
}

TEST(Utf16Text, GbkTextConvertsToExactUnitsAndBack) {
    const struct {
        Text text;
        ByteData utf16;  // with terminator
    } cases[] = {
        {"abc", Units({'a', 'b', 'c', 0})},
        {"青禾", Units({0x9752, 0x79BE, 0})},
        {"第1章　开始", Units({0x7B2C, '1', 0x7AE0, 0x3000, 0x5F00, 0x59CB, 0})},
        {"\xA1\xA1", Units({0x3000, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToUtf16(c.text), c.utf16);
        ByteData dropped(c.utf16.begin(), c.utf16.end() - 2);
        EXPECT_EQ(TextToUtf16(c.text, true), dropped);
        const std::wstring wide = TextToWide(c.text);
        EXPECT_EQ(ByteData(reinterpret_cast<const unsigned char*>(wide.data()),
                           reinterpret_cast<const unsigned char*>(wide.data() + wide.size())),
                  dropped);
        EXPECT_EQ(WideToText(wide), c.text);
        EXPECT_EQ(Utf16ToText(c.utf16), c.text);
        EXPECT_EQ(Utf16ToText(dropped), c.text);
    }
}

TEST(Utf16Text, EmptyAndZeroBoundedData) {
    EXPECT_TRUE(TextToUtf16("").empty());
    EXPECT_TRUE(TextToUtf16("", true).empty());
    EXPECT_TRUE(TextToWide("").empty());
    EXPECT_EQ(WideToText(L""), "");
    EXPECT_EQ(WideToText(nullptr, 3), "");
    // The wide forms keep every unit: text that holds zero bytes (a decoded
    // page may) crosses whole.
    EXPECT_EQ(TextToWide(Text("ab\0青", 5)), std::wstring(L"ab\0\x9752", 4));
    EXPECT_EQ(WideToText(std::wstring(L"a\0\x79BE", 3)), Text("a\0\xBA\xCC", 4));
    EXPECT_EQ(Utf16ToText(ByteData()), "");
    // Text ends at its first zero byte; UTF-16 at its first zero unit.
    EXPECT_EQ(TextToUtf16(Text("ab\0cd", 5)), Units({'a', 'b', 0}));
    EXPECT_EQ(Utf16ToText(Units({'a', 0, 'b'})), "a");
    EXPECT_EQ(Utf16ToText(Units({0, 'b'})), "");
    // A trailing odd byte is not a unit.
    ByteData odd = Units({'o', 'k'});
    odd.push_back('z');
    EXPECT_EQ(Utf16ToText(odd), "ok");
}

TEST(Utf16Text, UnmappableCharactersBecomeTheReplacementCharacter) {
    // Thai ko kai has no GBK form.
    EXPECT_EQ(Utf16ToText(Units({'a', 0x0E01, 'b'})), "a?b");
    // Nor has a Korean syllable, nor a character beyond the basic plane (a
    // surrogate pair, which code page 936 has no four-byte form for): each
    // becomes replacement characters, and the text around it stays.
    const struct {
        std::wstring wide;
        Text before, after;
    } cases[] = {
        {L"a\x0E01" L"b", "a", "b"},
        {L"\xD55C\x9752", "", "\xC7\xE0"},
        {L"x\xD840\xDC00y", "x", "y"},
        {L"\xD840\xDC00", "", ""},
    };
    for (const auto& c : cases) {
        const Text text = WideToText(c.wide);
        SCOPED_TRACE(text);
        EXPECT_EQ(Utf16ToText(c.wide.data(), c.wide.size()), text);
        ASSERT_GT(text.size(), c.before.size() + c.after.size());
        EXPECT_EQ(text.substr(0, c.before.size()), c.before);
        EXPECT_EQ(text.substr(text.size() - c.after.size()), c.after);
        const Text replaced = text.substr(c.before.size(), text.size() - c.before.size() - c.after.size());
        EXPECT_EQ(replaced.find_first_not_of('?'), Text::npos);
    }
}

}  // namespace
