#include "http/response_body.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// The value of a numeric header of the response (the status code, the
// Content-Length) as WinHTTP gives it in text; false when it has none or
// it is no plain decimal number.
bool QueryNumberHeader(const WinHttpApi& api, HINTERNET request, DWORD level, std::uint64_t& value) {
    wchar_t text[32] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    DWORD index = 0;
    if (!request || !api.QueryHeaders(request, level, WINHTTP_HEADER_NAME_BY_INDEX, text, &size, &index))
        return false;
    const std::size_t units = std::min<std::size_t>(size / sizeof(wchar_t), std::size(text) - 1);
    value = 0;
    for (std::size_t i = 0; i < units; ++i) {
        if (text[i] < L'0' || text[i] > L'9' || value > (UINT64_MAX - 9) / 10) return false;
        value = value * 10 + static_cast<unsigned>(text[i] - L'0');
    }
    return units > 0;
}

}  // namespace

bool ReadResponseBody(const WinHttpApi& api, const InFlightRequest& request, ByteData& body) {
    for (;;) {
        DWORD available = 0;
        // A failing query is a broken connection (a reset shows up here), not
        // the end of the body: only a successful query of 0 bytes ends it.
        HINTERNET handle = request.Request();
        if (!handle || !api.QueryDataAvailable(handle, &available)) return false;
        if (available < 1) return true;
        // A count beyond what the body may still hold is no count of real
        // data (a response whose headers never completed reports all ones,
        // and reading it faults inside WinHTTP): a broken read, unread.
        if (available > kMaxResponseBodyBytes - body.size()) return false;
        // Bounded pieces: the announced count is never allocated at once.
        DWORD wanted = std::min<DWORD>(available, kResponseReadChunkBytes);
        const std::size_t before = body.size();
        body.resize(before + wanted);
        DWORD read = 0;
        handle = request.Request();
        const BOOL ok = handle && api.ReadData(handle, body.data() + before, wanted, &read);
        // Never trust a count beyond the buffer.
        body.resize(before + (ok ? std::min(read, wanted) : 0));
        if (!ok) return false;
    }
}

bool IsResponseBodyCutShort(const WinHttpApi& api, const InFlightRequest& request, bool headRequest,
                            std::size_t received) {
    if (headRequest) return false;
    std::uint64_t status = 0;
    if (!QueryNumberHeader(api, request.Request(), WINHTTP_QUERY_STATUS_CODE, status)) return false;
    if (status < 200 || status == 204 || status == 304) return false;
    std::uint64_t announced = 0;
    if (!QueryNumberHeader(api, request.Request(), WINHTTP_QUERY_CONTENT_LENGTH, announced)) return false;
    return announced > received;
}
