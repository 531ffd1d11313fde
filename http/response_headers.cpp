/*
 * Reads the status text and the Location value out of raw CRLF-separated response headers, and
 * rewrites the spelling of the Set-Cookie names. Characters are counted as GBK.
 */
#include "http/response_headers.h"

#include <string_view>

namespace {
constexpr std::size_t kStatusLinePrefixCharacters = 9;  // "HTTP/1.1 "
// A view of a literal: nothing to destroy while a worker fetches at exit.
constexpr std::string_view kLocationPrefix = "Location: ";
}  // namespace

Text StatusTextOf(const Text& rawHeaders) {
    std::size_t start = 0;
    // Nine characters are skipped, not nine bytes: "HTTP/1.1 200 OK\r\n..." leaves "200 OK".
    // Headers shorter than that give empty text.
    for (std::size_t skipped = 0; skipped < kStatusLinePrefixCharacters; ++skipped) {
        if (start >= rawHeaders.size()) return Text();
        start += GbkCharLength(rawHeaders, start);
    }
    std::size_t end = FindText(rawHeaders, "\r\n", start);
    // Without a CRLF, the rest of the headers is taken.
    return rawHeaders.substr(start, end == kNotFound ? kNotFound : end - start);
}

Text WithSetCookieNamesNormalized(const Text& rawHeaders) {
    return ReplaceAllText(rawHeaders, "Set-Cookie", "Set-Cookie", true);
}

bool LocationOfLine(const Text& line, Text& value) {
    if (!StartsWithText(line, Text(kLocationPrefix), true)) return false;
    // "Location: /next" gives "/next".
    value = line.substr(kLocationPrefix.size());
    return true;
}
