#pragma once
// Reads the whole body of a received WinHTTP response.
#include <cstddef>

#include "http/fetches_in_flight.h"
#include "http/winhttp_api.h"
#include "text/gbk_text.h"

// A 32-bit process must not be driven out of memory by an endless body: past
// this many bytes the read stops as if it had failed.
constexpr std::size_t kMaxResponseBodyBytes = 64u * 1024u * 1024u;

// The most one read asks WinHTTP for, whatever it says is available.
constexpr DWORD kResponseReadChunkBytes = 64u * 1024u;

// Appends the body of request to body, chunk by chunk, until WinHTTP has no
// more data. Returns false when a query or a read fails (a connection broken
// mid-body), when more data is said to be available than kMaxResponseBodyBytes
// leaves room for, or when the request has been closed meanwhile; what was
// read until then stays in body.
bool ReadResponseBody(const WinHttpApi& api, const InFlightRequest& request, ByteData& body);

// True when the response announced a Content-Length above received, the
// bytes its body gave: a connection that ended cleanly before the whole body
// had come. Answers with no body (to HEAD; 1xx, 204, 304) announce a length
// they never send, and WinHTTP here never decompresses, so for every other
// answer the announced length is what must arrive.
bool IsResponseBodyCutShort(const WinHttpApi& api, const InFlightRequest& request, bool headRequest,
                            std::size_t received);
