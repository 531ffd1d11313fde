/*
 * Every WinHTTP entry point the page fetch uses is routed to a static function that acts on the
 * one live FakeWinHttp through the file-level pointer current, so only one instance can serve
 * calls at a time. The constructor fills the function table, creates two manual-reset events and
 * installs the table and a logging pump for the object's lifetime; the destructor removes them
 * before clearing current. Each request-level call goes through Use, which logs it and refuses a
 * closed request, then records its arguments, fails if the scripted Failing step matches, and only
 * on success lets StopIfAfter end the fetches. Body bytes are served from body, then as generated
 * 'x' bytes, with served_ counting what ReadData has handed out.
 */
#include "fake_winhttp.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "http/fetches_in_flight.h"
#include "text/utf16_text.h"

namespace {

// Set by the constructor and cleared by the destructor; the static entry points have no other way
// to reach the object.
FakeWinHttp* current = nullptr;

// Distinct non-null handles.
char sessionTag, connectionTag, requestTag;
// The handles are addresses of three distinct chars, so they are non-null and unequal; the fake
// tells session, connection and request apart by these values alone and refuses any other value.
HINTERNET const kSession = &sessionTag;
HINTERNET const kConnection = &connectionTag;
HINTERNET const kRequest = &requestTag;

// Null becomes an empty string, so callers that must tell null from empty record that separately,
// as Open does with its Null flags.
std::wstring Copy(LPCWSTR text) { return text ? std::wstring(text) : std::wstring(); }

}  // namespace

FakeWinHttp::FakeWinHttp() {
    // Every entry is a static member of this class, so each call reaches the object only through
    // current.
    table_ = {&CheckPlatform,      &CrackUrl,   &Open,        &Connect,           &OpenRequest,
              &SetTimeouts,        &SetCredentials, &SetOption, &AddRequestHeaders, &SendRequest,
              &ReceiveResponse,    &QueryDataAvailable, &ReadData, &QueryHeaders,   &CloseHandle};
    // Manual-reset and initially unset: once ReceiveResponse or CloseHandle sets one, it stays
    // set, so a waiter that arrives late still sees it.
    responseWaiting = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    requestClosed_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    current = this;
    // Each installer keeps its table or pump in place until it is reset in the destructor.
    installedApi_ = std::make_unique<ScopedWinHttpForTesting>(table_);
    installedPump_ = std::make_unique<ScopedFetchPumpForTesting>(&Pump);
}

FakeWinHttp::~FakeWinHttp() {
    // Removed in the reverse of the constructor's order, and before current is cleared, so no
    // installed entry is left pointing at a cleared current.
    installedPump_.reset();
    installedApi_.reset();
    current = nullptr;
    ::CloseHandle(responseWaiting);
    ::CloseHandle(requestClosed_);
}

std::uint64_t FakeWinHttp::Remaining() const {
    // With UINT64_MAX the sum would wrap, so the total stays UINT64_MAX and the body never runs
    // out. Example: body of 2 bytes, generatedBytes 10, served_ 5 gives 12 - 5 = 7.
    std::uint64_t total = generatedBytes == UINT64_MAX ? UINT64_MAX : body.size() + generatedBytes;
    return total - served_;
}

// Every request-level call is logged in calls here, even when refused. Only kRequest after
// CloseHandle lands in usedAfterClose; any other handle simply fails.
bool FakeWinHttp::Use(HINTERNET request, const std::string& call) {
    calls.push_back(call);
    if (request == kRequest && requestIsClosed_) {
        usedAfterClose.push_back(call);
        return false;
    }
    return request == kRequest;
}

void FakeWinHttp::StopIfAfter(const std::string& call) {
    // stopAfter matches as a prefix of the call name, and an empty stopAfter never matches.
    // Clearing it before stopping makes the stop happen once; its being empty afterwards also
    // shows the call was reached.
    if (!stopAfter.empty() && call.compare(0, stopAfter.size(), stopAfter) == 0) {
        stopAfter.clear();
        StopPageFetches();
    }
}

// The header of name in rawHeaders ("Content-Length"), or the status code
// for the status level.
bool FakeWinHttp::NumberHeader(DWORD level, std::wstring& value) const {
    // Status code: the text between the first and second space, so "HTTP/1.1 200 OK" gives "200";
    // with no second space the rest of the block is taken.
    const std::string headers(rawHeaders.begin(), rawHeaders.end());
    if (level == WINHTTP_QUERY_STATUS_CODE) {
        std::size_t space = headers.find(' ');
        if (space == std::string::npos) return false;
        std::size_t end = headers.find(' ', space + 1);
        std::string code = headers.substr(space + 1, end == std::string::npos ? std::string::npos : end - space - 1);
        value.assign(code.begin(), code.end());
        return true;
    }
    // Only the status code and Content-Length are answered; any other level reports not found.
    if (level != WINHTTP_QUERY_CONTENT_LENGTH) return false;
    // Searching for the name with its leading CRLF on a lowercased copy matches it only at a line
    // start and in any letter case; the copy has the same length, so the offset is valid in
    // headers.
    const std::string name = "\r\ncontent-length:";
    std::string lower = headers;
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    std::size_t at = lower.find(name);
    if (at == std::string::npos) return false;
    at += name.size();
    while (at < headers.size() && headers[at] == ' ') ++at;
    // Leading spaces are skipped, so "content-length:  10" gives "10"; with no CRLF after the
    // value, substr takes the rest of the block.
    std::string number = headers.substr(at, headers.find("\r\n", at) - at);
    value.assign(number.begin(), number.end());
    return true;
}

BOOL WINAPI FakeWinHttp::CheckPlatform() {
    // Takes no handle, so it is logged directly rather than through Use.
    current->calls.push_back("CheckPlatform");
    return current->failing != Failing::CheckPlatform; }

BOOL WINAPI FakeWinHttp::CrackUrl(LPCWSTR url, DWORD length, DWORD flags, URL_COMPONENTS* components) {
    current->calls.push_back("CrackUrl");
    if (current->failing == Failing::CrackUrl) return FALSE;
    // Past the scripted failure, the system function does the real cracking, so host, port and
    // path reach the fetch as WinHTTP would give them.
    return SystemWinHttpApi().CrackUrl(url, length, flags, components);
}

HINTERNET WINAPI FakeWinHttp::Open(LPCWSTR agent, DWORD accessType, LPCWSTR proxyName, LPCWSTR proxyBypass, DWORD) {
    current->calls.push_back("Open");
    // Arguments are recorded before the scripted failure, so a test can inspect them even for a
    // failed Open.
    current->agentNull = agent == nullptr;
    current->accessType = accessType;
    current->proxyNameNull = proxyName == nullptr;
    current->proxyName = Copy(proxyName);
    current->proxyBypassNull = proxyBypass == nullptr;
    return current->failing == Failing::Open ? nullptr : kSession;
}

HINTERNET WINAPI FakeWinHttp::Connect(HINTERNET session, LPCWSTR server, INTERNET_PORT port, DWORD) {
    current->calls.push_back("Connect");
    // A wrong session is refused before anything is recorded, leaving host and port unset.
    if (session != kSession) return nullptr;
    current->host = Copy(server);
    current->port = port;
    return current->failing == Failing::Connect ? nullptr : kConnection;
}

HINTERNET WINAPI FakeWinHttp::OpenRequest(HINTERNET connection, LPCWSTR verb, LPCWSTR objectName, LPCWSTR,
                                          LPCWSTR, LPCWSTR*, DWORD flags) {
    current->calls.push_back("OpenRequest");
    if (connection != kConnection) return nullptr;
    current->verb = Copy(verb);
    current->objectName = Copy(objectName);
    current->requestFlags = flags;
    // A scripted failure returns before requestIsClosed_ is reset.
    if (current->failing == Failing::OpenRequest) return nullptr;
    // A fake has one request value, which a later fetch may be given anew.
    current->requestIsClosed_ = false;
    return kRequest;
}

BOOL WINAPI FakeWinHttp::SetTimeouts(HINTERNET request, int resolve, int connect, int send, int receive) {
    // Refused calls record nothing; arguments are recorded before the scripted failure, and
    // StopIfAfter runs only once the call has succeeded.
    if (!current->Use(request, "SetTimeouts")) return FALSE;
    current->timeouts = {resolve, connect, send, receive};
    if (current->failing == Failing::SetTimeouts) return FALSE;
    current->StopIfAfter("SetTimeouts");
    return TRUE;
}

BOOL WINAPI FakeWinHttp::SetCredentials(HINTERNET request, DWORD target, DWORD scheme, LPCWSTR userName,
                                        LPCWSTR password, LPVOID authParams) {
    if (!current->Use(request, "SetCredentials")) return FALSE;
    current->credentials.push_back({target, scheme, Copy(userName), Copy(password), authParams == nullptr});
    // Both targets are recorded; only the target the script names fails, so a fetch setting both
    // may fail on the second call.
    if (target == WINHTTP_AUTH_TARGET_SERVER && current->failing == Failing::ServerCredentials) return FALSE;
    if (target == WINHTTP_AUTH_TARGET_PROXY && current->failing == Failing::ProxyCredentials) return FALSE;
    current->StopIfAfter("SetCredentials");
    return TRUE;
}

BOOL WINAPI FakeWinHttp::SetOption(HINTERNET request, DWORD option, LPVOID buffer, DWORD length) {
    DWORD value = 0;
    // The value is read only from a buffer of exactly one DWORD; any other buffer is recorded as
    // value 0 with its real length.
    if (buffer && length == sizeof(value)) std::memcpy(&value, buffer, sizeof(value));
    const std::string call = "SetOption " + std::to_string(option);
    if (!current->Use(request, call)) return FALSE;
    current->options.push_back({option, value, length});
    // Any option other than the response timeout and the redirect-disabling feature maps to
    // CookieOption, so that script fails the first such call.
    Failing failingHere = option == WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT ? Failing::ResponseTimeoutOption
                          : option == WINHTTP_OPTION_DISABLE_FEATURE && value == WINHTTP_DISABLE_REDIRECTS
                              ? Failing::RedirectOption
                              : Failing::CookieOption;
    if (current->failing == failingHere) return FALSE;
    current->StopIfAfter(call);
    return TRUE;
}

BOOL WINAPI FakeWinHttp::AddRequestHeaders(HINTERNET request, LPCWSTR headers, DWORD length, DWORD modifiers) {
    if (!current->Use(request, "AddRequestHeaders")) return FALSE;
    // Exactly length units are kept, so a terminator the length does not count is not stored.
    current->headerBlock.assign(headers, length);
    current->headerModifiers = modifiers;
    if (current->failing == Failing::AddRequestHeaders) return FALSE;
    current->StopIfAfter("AddRequestHeaders");
    return TRUE;
}

BOOL WINAPI FakeWinHttp::SendRequest(HINTERNET request, LPCWSTR, DWORD, LPVOID optional, DWORD optionalLength,
                                     DWORD totalLength, DWORD_PTR) {
    if (!current->Use(request, "SendRequest")) return FALSE;
    current->bodyDataNull = optional == nullptr;
    const unsigned char* data = static_cast<const unsigned char*>(optional);
    // A null body pointer gives an empty sentBody and ignores optionalLength.
    current->sentBody.assign(data, data ? data + optionalLength : data);
    current->sentTotalLength = totalLength;
    if (current->failing == Failing::SendRequest) return FALSE;
    current->StopIfAfter("SendRequest");
    return TRUE;
}

BOOL WINAPI FakeWinHttp::ReceiveResponse(HINTERNET request, LPVOID) {
    if (!current->Use(request, "ReceiveResponse")) return FALSE;
    if (current->responseWaitsForClose) {
        // Setting responseWaiting first lets another thread know the call is now blocked before it
        // closes the request.
        SetEvent(current->responseWaiting);
        // Never closed: a time-out, so that a test fails rather than hangs.
        const bool closed = WaitForSingleObject(current->requestClosed_, 10000) == WAIT_OBJECT_0;
        // Cancelled when CloseHandle set requestClosed_, time-out otherwise; both end in FALSE.
        SetLastError(closed ? ERROR_WINHTTP_OPERATION_CANCELLED : ERROR_WINHTTP_TIMEOUT);
        return FALSE;
    }
    if (current->failing == Failing::ReceiveResponse) return FALSE;
    current->StopIfAfter("ReceiveResponse");
    return TRUE;
}

BOOL WINAPI FakeWinHttp::QueryDataAvailable(HINTERNET request, LPDWORD available) {
    FakeWinHttp& fake = *current;
    if (!fake.Use(request, "QueryDataAvailable")) return FALSE;
    // At most chunkBytes per answer: with 300000 bytes left and chunkBytes of 1 << 20 it reports
    // 300000.
    std::uint64_t n = std::min<std::uint64_t>(fake.Remaining(), fake.chunkBytes);
    if (fake.failing == Failing::QueryDataAvailable) {
        // The connection breaks once failReadAfterBytes have been served.
        if (fake.served_ >= fake.failReadAfterBytes) return FALSE;
        // Trims the count so reading stops exactly at the break: failReadAfterBytes 5 with 3
        // served reports at most 2.
        n = std::min<std::uint64_t>(n, fake.failReadAfterBytes - fake.served_);
    }
    *available = fake.reportedAvailable ? fake.reportedAvailable : static_cast<DWORD>(n);
    fake.StopIfAfter("QueryDataAvailable");
    return TRUE;
}

BOOL WINAPI FakeWinHttp::ReadData(HINTERNET request, LPVOID buffer, DWORD toRead, LPDWORD read) {
    FakeWinHttp& fake = *current;
    if (!fake.Use(request, "ReadData")) return FALSE;
    // Counted even when the read then fails.
    ++fake.readCalls;
    fake.largestRead = std::max(fake.largestRead, toRead);
    // The read at or past failReadAfterBytes fails; earlier reads are trimmed below so they stop
    // at it.
    if (fake.failing == Failing::ReadData && fake.served_ >= fake.failReadAfterBytes) return FALSE;
    // Once nothing remains, n is 0 and the call still succeeds, which is how the end of the body
    // looks.
    DWORD n = static_cast<DWORD>(std::min<std::uint64_t>(fake.Remaining(), toRead));
    if (fake.failing == Failing::ReadData)
        n = static_cast<DWORD>(std::min<std::uint64_t>(n, fake.failReadAfterBytes - fake.served_));
    unsigned char* out = static_cast<unsigned char*>(buffer);
    // served_ advances with each byte; bytes beyond body are generated as 'x'.
    for (DWORD i = 0; i < n; ++i, ++fake.served_)
        out[i] = fake.served_ < fake.body.size() ? fake.body[static_cast<std::size_t>(fake.served_)] : 'x';
    *read = n;
    fake.StopIfAfter("ReadData");
    return TRUE;
}

BOOL WINAPI FakeWinHttp::QueryHeaders(HINTERNET request, DWORD level, LPCWSTR name, LPVOID buffer,
                                      LPDWORD length, LPDWORD index) {
    FakeWinHttp& fake = *current;
    // Logged before Use, so refused queries also appear.
    fake.headerQueryLevels.push_back(level);
    // Only unnamed headers at index 0 are served; anything else fails.
    if (!fake.Use(request, "QueryHeaders") || name != nullptr || !index || *index != 0) return FALSE;
    if (level != WINHTTP_QUERY_RAW_HEADERS_CRLF) {
        std::wstring value;
        // The byte count of the value without a terminator; 0 means not found, since a found value
        // is never empty in the test scripts.
        const DWORD bytes = static_cast<DWORD>((fake.NumberHeader(level, value) ? value.size() : 0) * sizeof(wchar_t));
        if (!bytes) {
            SetLastError(ERROR_WINHTTP_HEADER_NOT_FOUND);
            return FALSE;
        }
        // Size query: the needed size includes the terminator, while a successful answer reports
        // the length without it.
        if (!buffer || *length < bytes + sizeof(wchar_t)) {
            *length = bytes + sizeof(wchar_t);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        std::memcpy(buffer, value.c_str(), bytes + sizeof(wchar_t));
        *length = bytes;
        fake.StopIfAfter("QueryHeaders");
        return TRUE;
    }
    // Converted with TextToUtf16; the reported length on success is one wchar_t short of what was
    // copied.
    ByteData wide = TextToUtf16(fake.rawHeaders);
    if (!buffer || *length < wide.size()) {
        *length = static_cast<DWORD>(wide.size());
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Checked after the size check, so a size query still succeeds in reporting the size and only
    // the query with a large enough buffer fails.
    if (fake.headersUnreadable) return FALSE;
    std::memcpy(buffer, wide.data(), wide.size());
    *length = static_cast<DWORD>(wide.size() - sizeof(wchar_t));
    fake.StopIfAfter("QueryHeaders");
    return TRUE;
}

BOOL WINAPI FakeWinHttp::CloseHandle(HINTERNET handle) {
    // Every close is logged, including handles the fake never gave out.
    const char* name = handle == kRequest      ? "close request"
                       : handle == kConnection ? "close connection"
                       : handle == kSession    ? "close session"
                                               : "close unknown";
    current->events.push_back(name);
    // Marks the request closed for Use and wakes any ReceiveResponse waiting on requestClosed_.
    if (handle == kRequest) {
        current->requestIsClosed_ = true;
        SetEvent(current->requestClosed_);
    }
    return TRUE;
}

// Pumps go into the same events list as closes, so a test sees how many pumps came and that they
// all preceded the closes.
void FakeWinHttp::Pump() { current->events.push_back("pump"); }
