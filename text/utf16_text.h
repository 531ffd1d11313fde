#pragma once
// Conversions between Text and the UTF-16 strings that WinHTTP, the window
// services and automation take and give. All use code page 936, whatever the
// system's ANSI code page is: Text is GBK on every system.
#include <cstddef>
#include <string>

#include "text/gbk_text.h"

// UTF-16LE code units of text, ending in one zero unit (two zero bytes)
// unless dropTerminator. An empty text gives empty data.
ByteData TextToUtf16(const Text& text, bool dropTerminator = false);

// The units of every byte of text, zero bytes included, as a wide string:
// what the platform's wide interface takes. Converted as the system converts
// for a caller of its narrow interface on a Chinese system.
std::wstring TextToWide(const Text& text);

// The UTF-16LE units of bytes up to the first zero unit or the end of the
// data, as Text; what code page 936 cannot map becomes its replacement
// character. A trailing odd byte is not a unit and is ignored.
Text Utf16ToText(const ByteData& bytes);

// The same for count units at units (stops at a zero unit too).
Text Utf16ToText(const wchar_t* units, std::size_t count);

// Every one of count units at units, zero units included, as Text: what the
// platform's wide interface gives. What code page 936 cannot map becomes its
// replacement character; converted as the system converts for a caller of
// its narrow interface on a Chinese system.
Text WideToText(const wchar_t* units, std::size_t count);
inline Text WideToText(const std::wstring& wide) { return WideToText(wide.data(), wide.size()); }
