/*
 * Converts between Text and UTF-16 through code page 936 with the Win32 conversion functions. Each
 * conversion first asks for the needed size with a null buffer, then converts into a buffer of
 * that size and trims it to the count returned; a failure gives an empty result. The wide forms
 * keep zero units, while TextToUtf16 stops at the first zero byte and Utf16ToText at the first
 * zero unit.
 */
#include "text/utf16_text.h"

#include <windows.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr UINT kGbkCodePage = 936;

// count units (at most INT_MAX) at units in code page 936, with the
// conversion flags given; empty when nothing converts.
Text UnitsToGbk(const wchar_t* units, std::size_t count, DWORD flags) {
    // The conversion functions take an int count, so a count above INT_MAX gives empty Text, as
    // null or empty input does.
    if (!units || count == 0 || count > static_cast<std::size_t>(INT_MAX)) return Text();
    const int n = static_cast<int>(count);
    int size = WideCharToMultiByte(kGbkCodePage, flags, units, n, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return Text();
    Text text(static_cast<std::size_t>(size), '\0');
    size = WideCharToMultiByte(kGbkCodePage, flags, units, n, text.data(), size, nullptr, nullptr);
    if (size <= 0) return Text();
    text.resize(static_cast<std::size_t>(size));
    return text;
}

}  // namespace

std::wstring TextToWide(const Text& text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return std::wstring();
    const int length = static_cast<int>(text.size());
    int units = MultiByteToWideChar(kGbkCodePage, 0, text.data(), length, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    units = MultiByteToWideChar(kGbkCodePage, 0, text.data(), length, wide.data(), units);
    if (units <= 0) return std::wstring();
    wide.resize(static_cast<std::size_t>(units));
    return wide;
}

Text WideToText(const wchar_t* units, std::size_t count) { return UnitsToGbk(units, count, 0); }

ByteData TextToUtf16(const Text& text, bool dropTerminator) {
    if (text.empty()) return ByteData();
    // Text for WinHTTP ends at its first zero byte.
    std::wstring wide = TextToWide(Text(text.c_str()));
    // One more unit for the terminator: "abc" gives 3 units, so 8 bytes, the last two copied from
    // the zero that c_str() keeps after the string's end.
    std::size_t size = (wide.size() + (dropTerminator ? 0 : 1)) * sizeof(wchar_t);
    ByteData bytes(size);
    if (size) std::memcpy(bytes.data(), wide.c_str(), size);
    return bytes;
}

Text Utf16ToText(const wchar_t* units, std::size_t count) {
    if (!units) return Text();
    std::size_t length = 0;
    while (length < count && units[length] != L'\0') ++length;
    return UnitsToGbk(units, length, WC_COMPOSITECHECK);
}

Text Utf16ToText(const ByteData& bytes) {
    // Copied into wide units: the byte buffer need not be aligned for them.
    std::wstring wide(bytes.size() / sizeof(wchar_t), L'\0');
    if (!wide.empty()) std::memcpy(wide.data(), bytes.data(), wide.size() * sizeof(wchar_t));
    return Utf16ToText(wide.data(), wide.size());
}
