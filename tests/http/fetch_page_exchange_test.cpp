// The exchange of FetchPage step by step, against the scripted WinHTTP.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "fake_winhttp.h"
#include "http/http_client.h"
#include "http/fetches_in_flight.h"
#include "http/response_body.h"

namespace {

using Failing = FakeWinHttp::Failing;

// The closes of a fetch that opened all three handles, request first.
const std::vector<std::string> kAllClosed = {"close request", "close connection", "close session"};
// Every output starts with this text, so a test can tell an output the fetch left alone from one
// it set or emptied.
const Text kCallerValue = "(caller)";

// The caller's output variables, with values the fetch must overwrite or keep.
struct Outputs {
    Text receivedCookies = kCallerValue;
    Text responseHeaders = kCallerValue;
    Text location = kCallerValue;
    Text statusText = kCallerValue;
    // Non-empty, so an untouched byte output differs from one the fetch emptied.
    ByteData responseBytes = {'c', 'a', 'l', 'l', 'e', 'r'};
};

// Defaults make a plain GET (method 0) with no body, no credentials, no proxy and a time-out of 0.
struct Call {
    Text url = "http://127.0.0.1:18717/page";
    int method = 0;
    Text body;
    // nullopt passes a null cookie pointer to FetchPage; any given text, even empty, passes a
    // pointer, and the two change which options are set.
    std::optional<Text> cookies;
    Text extraHeaders;
    bool noRedirect = false;
    Text userName, password, proxy, proxyUserName, proxyPassword;
    int timeoutSeconds = 0;
};

// The arguments stand in FetchPage's parameter order; the cookie pointer points into this copy of
// call.
Text Fetch(Call call, Outputs& out) {
    return FetchPage(call.url, call.method, call.body, call.cookies ? &*call.cookies : nullptr, &out.receivedCookies,
                     call.extraHeaders, &out.responseHeaders, call.noRedirect, call.userName, call.password, call.proxy,
                     call.proxyUserName, call.proxyPassword, call.timeoutSeconds, &out.location, &out.statusText,
                     &out.responseBytes);
}

// Keeps only the low byte of each unit, so it is used on ASCII values such as host, verb and path.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// All pumping happens before the handles are closed, request first.
std::vector<std::string> PumpsThenCloses(int pumpCalls, const std::vector<std::string>& closes) {
    // Example: 3 pumps and {"close session"} give {"pump", "pump", "pump", "close session"}.
    std::vector<std::string> events(static_cast<std::size_t>(pumpCalls), "pump");
    events.insert(events.end(), closes.begin(), closes.end());
    return events;
}

// The block every fetch sends, whatever the method; given cookies add one "Cookie:" line after it.
Text DefaultBlock() {
    return "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
           "Accept: text/html, application/xhtml+xml, */*\r\n"
           "Accept-Encoding: gbk, GB2312\r\n"
           "Accept-Language: zh-cn\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\n"
           "Cache-Control: no-cache\r\n";
}

// For each step of the exchange made to fail, the fetch returns an empty page with that step's
// status text, pumps a fixed number of times, closes only the handles it has opened, leaves the
// caller's outputs and cookies as they were and queries no header.
TEST(FetchPageExchange, EachFailingStepEndsWithItsTextPumpsAndCloses) {
    struct Case {
        Failing failing;
        Call call;
        const char* statusText;
        int pumpCalls;
        std::vector<std::string> closes;
    };
    Call serverCredentials;
    serverCredentials.userName = "u";
    serverCredentials.password = "p";
    Call proxyCredentials;
    proxyCredentials.proxyUserName = "pu";
    proxyCredentials.proxyPassword = "pp";
    Call noRedirect;
    noRedirect.noRedirect = true;
    // A failed Connect leaves only the session to close; a failed OpenRequest adds the connection.
    const std::vector<std::string> sessionOnly = {"close session"};
    const std::vector<std::string> connectionAndSession = {"close connection", "close session"};
    // Pump counts rise by one per step reached up to ReceiveResponse; the credential, cookie and
    // redirect failures end with no pump at all.
    const Case cases[] = {
        {Failing::CheckPlatform, {}, "700 当前系统不支持WinHttp服务!", 0, {}},
        {Failing::CrackUrl, {}, "701 解析URL地址失败!", 1, {}},
        {Failing::Open, {}, "702 创建WinHttp会话失败!", 2, {}},
        {Failing::Connect, {}, "703 创建WinHttp连接失败!", 3, sessionOnly},
        {Failing::OpenRequest, {}, "704 创建WinHttp请求失败!", 4, connectionAndSession},
        {Failing::SetTimeouts, {}, "705 设置超时时间失败!", 5, kAllClosed},
        {Failing::ResponseTimeoutOption, {}, "705 设置超时时间失败!", 5, kAllClosed},
        {Failing::ServerCredentials, serverCredentials, "707 设置代理凭证失败!", 0, kAllClosed},
        {Failing::ProxyCredentials, proxyCredentials, "707 设置代理凭证失败!", 0, kAllClosed},
        {Failing::CookieOption, {}, "708 禁止自动设置Cookies失败!", 0, kAllClosed},
        {Failing::RedirectOption, noRedirect, "709 重定向设置失败!", 0, kAllClosed},
        {Failing::AddRequestHeaders, {}, "710 设置协议头失败!", 6, kAllClosed},
        {Failing::SendRequest, {}, "711 发送请求失败!", 7, kAllClosed},
        {Failing::ReceiveResponse, {}, "712 服务器未响应!", 8, kAllClosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statusText);
        FakeWinHttp fake;
        fake.failing = c.failing;
        // A body is scripted so that an empty page shows the fetch stopped, not that nothing was
        // served.
        fake.body = {'b', 'o', 'd', 'y'};
        Call call = c.call;
        // Taken before the fetch to check that it left the caller's cookies as they were.
        Text cookiesBefore = call.cookies.value_or("");
        Outputs out;
        EXPECT_EQ(Fetch(call, out), "");
        EXPECT_EQ(out.statusText, c.statusText);
        EXPECT_EQ(fake.events, PumpsThenCloses(c.pumpCalls, c.closes));
        EXPECT_EQ(out.receivedCookies, kCallerValue);
        EXPECT_EQ(out.responseHeaders, kCallerValue);
        EXPECT_EQ(out.location, kCallerValue);
        EXPECT_EQ(out.responseBytes, (ByteData{'c', 'a', 'l', 'l', 'e', 'r'}));
        EXPECT_EQ(call.cookies.value_or(""), cookiesBefore);
        EXPECT_TRUE(fake.headerQueryLevels.empty());
    }
}

// The four time-outs and the wait for the response headers.
TEST(FetchPageExchange, TimeoutSecondsBecomeOneMillisecondCountForEveryWait) {
    // Zero or negative seconds give the default 30000 ms; 5 gives 5000; 2147483 gives 2147483000,
    // which still fits an int; 2147484 would give 2147484000, above INT_MAX (2147483647), so it is
    // held at INT_MAX.
    const struct {
        int seconds;
        int milliseconds;
    } cases[] = {
        {0, 30000}, {-5, 30000}, {INT_MIN, 30000}, {5, 5000}, {2147483, 2147483000}, {2147484, INT_MAX}, {INT_MAX, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        FakeWinHttp fake;
        Call call;
        call.timeoutSeconds = c.seconds;
        Outputs out;
        Fetch(call, out);
        // The same count goes to all four SetTimeouts arguments and as the first option, the
        // response timeout, with a 4-byte value.
        EXPECT_EQ(fake.timeouts, std::vector<int>(4, c.milliseconds));
        ASSERT_FALSE(fake.options.empty());
        EXPECT_EQ(fake.options[0].option, static_cast<DWORD>(WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT));
        EXPECT_EQ(fake.options[0].value, static_cast<DWORD>(c.milliseconds));
        EXPECT_EQ(fake.options[0].length, 4u);
    }
}

// Where each call of the exchange goes: the response wait right after the
// four time-outs, before credentials and the other options.
TEST(FetchPageExchange, CallsGoInTheOrderOfTheExchange) {
    // Turns on both credentials and redirect disabling, so the call list gains two SetCredentials
    // and a second disable-feature option.
    Call everything;
    everything.userName = "u";
    everything.password = "p";
    everything.proxy = "p:1";
    everything.proxyUserName = "pu";
    everything.proxyPassword = "pp";
    everything.noRedirect = true;
    const std::vector<std::string> opened = {"CheckPlatform", "CrackUrl", "Open", "Connect", "OpenRequest",
                                             "SetTimeouts", "SetOption 7"};
    const std::vector<std::string> sent = {"AddRequestHeaders", "SendRequest", "ReceiveResponse"};
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct {
        const char* name;
        Call call;
        std::vector<std::string> calls;
    } cases[] = {
        {"defaults", Call(), join(join(opened, {"SetOption 63"}), sent)},
        {"every option",
         everything,
         join(join(opened, {"SetCredentials", "SetCredentials", "SetOption 63", "SetOption 63"}), sent)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWinHttp fake;
        Outputs out;
        Fetch(c.call, out);
        // Only the leading calls are compared, since the data and header queries that follow
        // depend on the response.
        ASSERT_GE(fake.calls.size(), c.calls.size());
        EXPECT_EQ(std::vector<std::string>(fake.calls.begin(), fake.calls.begin() + c.calls.size()), c.calls);
    }
    // A failed time-out stops before the response wait is set.
    FakeWinHttp fake;
    fake.failing = Failing::SetTimeouts;
    Outputs out;
    Fetch(Call(), out);
    // Calls end at the failed SetTimeouts: the response timeout option never comes.
    EXPECT_EQ(fake.calls, std::vector<std::string>(opened.begin(), opened.end() - 1));
}

// A URL without a path gets "/", the default ports are 80 and 443, https adds WINHTTP_FLAG_SECURE,
// and query and fragment stay in the object name.
TEST(FetchPageExchange, UrlPartsReachConnectionAndRequest) {
    const struct {
        const char* url;
        const char* host;
        INTERNET_PORT port;
        const char* objectName;
        DWORD flags;
    } cases[] = {
        {"http://127.0.0.1:18717", "127.0.0.1", 18717, "/", 0},
        {"http://127.0.0.1:18717/", "127.0.0.1", 18717, "/", 0},
        {"http://site.test/a/b.html?x=1&y=2", "site.test", 80, "/a/b.html?x=1&y=2", 0},
        {"https://site.test", "site.test", 443, "/", WINHTTP_FLAG_SECURE},
        {"https://site.test:8443/p?q#f", "site.test", 8443, "/p?q#f", WINHTTP_FLAG_SECURE},
        {"http://site.test/?x=1", "site.test", 80, "/?x=1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        FakeWinHttp fake;
        Call call;
        call.url = c.url;
        Outputs out;
        Fetch(call, out);
        EXPECT_EQ(out.statusText, "200 OK");
        EXPECT_EQ(Narrow(fake.host), c.host);
        EXPECT_EQ(fake.port, c.port);
        EXPECT_EQ(Narrow(fake.objectName), c.objectName);
        EXPECT_EQ(fake.requestFlags, c.flags);
    }
}

// Methods 0 to 3 give GET, POST, HEAD and PUT, and any other number (7, -1) gives GET; a body goes
// out with every method, GET included.
TEST(FetchPageExchange, MethodPicksTheVerbAndAnyMethodSendsTheBody) {
    const struct {
        int method;
        const char* body;
        const char* verb;
    } cases[] = {
        {0, "", "GET"}, {1, "a=1&b=2", "POST"}, {2, "", "HEAD"}, {3, "x", "PUT"},
        {7, "", "GET"}, {-1, "", "GET"},       {0, "q=2", "GET"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        FakeWinHttp fake;
        Call call;
        call.method = c.method;
        call.body = c.body;
        Outputs out;
        Fetch(call, out);
        EXPECT_EQ(Narrow(fake.verb), c.verb);
        EXPECT_EQ(Text(fake.sentBody.begin(), fake.sentBody.end()), c.body);
        EXPECT_EQ(fake.sentTotalLength, fake.sentBody.size());
        // The data pointer is null only for an empty body.
        EXPECT_EQ(fake.bodyDataNull, *c.body == '\0');
        // The default Content-Type line goes out with every method.
        EXPECT_EQ(Narrow(fake.headerBlock), DefaultBlock());
    }
}

// A proxy for a plain page is named "http=host:port", for a secure page bare; credentials are set
// only when both name and password are given, and non-ASCII names reach WinHTTP as UTF-16.
TEST(FetchPageExchange, ProxyAndCredentialsReachTheSessionAndRequest) {
    using Credentials = FakeWinHttp::Credentials;
    struct Case {
        const char* name;
        Call call;
        DWORD accessType;
        const char* proxyName;
        std::vector<Credentials> credentials;
    };
    auto make = [](const char* url, const char* proxy, const char* user, const char* password, const char* proxyUser,
                   const char* proxyPassword) {
        Call call;
        call.url = url;
        call.proxy = proxy;
        call.userName = user;
        call.password = password;
        call.proxyUserName = proxyUser;
        call.proxyPassword = proxyPassword;
        return call;
    };
    const Case cases[] = {
        {"no proxy", make("http://h.test/", "", "", "", "", ""), WINHTTP_ACCESS_TYPE_NO_PROXY, "", {}},
        {"proxy, plain page", make("http://h.test/", "10.0.0.1:8080", "", "", "", ""),
         WINHTTP_ACCESS_TYPE_NAMED_PROXY, "http=10.0.0.1:8080", {}},
        {"proxy, secure page", make("https://h.test/", "10.0.0.1:8080", "", "", "", ""),
         WINHTTP_ACCESS_TYPE_NAMED_PROXY, "10.0.0.1:8080", {}},
        {"half credentials", make("http://h.test/", "", "u", "", "", "pp"), WINHTTP_ACCESS_TYPE_NO_PROXY, "", {}},
        {"server credentials", make("http://h.test/", "", "用户", "密码", "", ""), WINHTTP_ACCESS_TYPE_NO_PROXY, "",
         {{WINHTTP_AUTH_TARGET_SERVER, WINHTTP_AUTH_SCHEME_BASIC, L"\u7528\u6237", L"\u5bc6\u7801", true}}},
        {"both credentials", make("http://h.test/", "p:1", "u", "p", "pu", "pp"), WINHTTP_ACCESS_TYPE_NAMED_PROXY,
         "http=p:1",
         {{WINHTTP_AUTH_TARGET_SERVER, WINHTTP_AUTH_SCHEME_BASIC, L"u", L"p", true},
          {WINHTTP_AUTH_TARGET_PROXY, WINHTTP_AUTH_SCHEME_BASIC, L"pu", L"pp", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWinHttp fake;
        Outputs out;
        Fetch(c.call, out);
        // Open never gets an agent or bypass list; the user agent goes out in the header block
        // instead.
        EXPECT_TRUE(fake.agentNull);
        EXPECT_TRUE(fake.proxyBypassNull);
        EXPECT_EQ(fake.accessType, c.accessType);
        EXPECT_FALSE(fake.proxyNameNull);
        EXPECT_EQ(Narrow(fake.proxyName), c.proxyName);
        ASSERT_EQ(fake.credentials.size(), c.credentials.size());
        for (std::size_t i = 0; i < c.credentials.size(); ++i) {
            EXPECT_EQ(fake.credentials[i].target, c.credentials[i].target);
            EXPECT_EQ(fake.credentials[i].scheme, c.credentials[i].scheme);
            EXPECT_EQ(fake.credentials[i].userName, c.credentials[i].userName);
            EXPECT_EQ(fake.credentials[i].password, c.credentials[i].password);
            EXPECT_TRUE(fake.credentials[i].authParamsNull);
        }
    }
}

TEST(FetchPageExchange, CookieAndRedirectOptionsAndTheHeaderBlock) {
    using Option = FakeWinHttp::Option;
    struct Case {
        const char* name;
        std::optional<Text> cookies;
        bool noRedirect;
        std::vector<Option> options;
        Text headerBlock;
    };
    // Each option carries a 4-byte value.
    const Option disableCookies = {WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_COOKIES, 4};
    const Option disableRedirects = {WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_REDIRECTS, 4};
    // The response wait is always set first.
    const Option responseWait = {WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, 30000, 4};
    // Omitted cookies turn WinHTTP's own cookie handling off; given cookies, even empty, add no
    // option, and only non-empty ones add a header line.
    const Case cases[] = {
        {"cookies omitted", std::nullopt, false, {responseWait, disableCookies}, DefaultBlock()},
        // Given cookies leave WinHTTP's cookie handling as it is: no option for it.
        {"cookies given empty", Text(), false, {responseWait}, DefaultBlock()},
        {"cookies given", Text("a=1; b=2"), false, {responseWait}, DefaultBlock() + "Cookie: a=1; b=2\r\n"},
        {"cookies given, no redirect", Text("a=1"), true, {responseWait, disableRedirects},
         DefaultBlock() + "Cookie: a=1\r\n"},
        {"no redirect", std::nullopt, true, {responseWait, disableCookies, disableRedirects}, DefaultBlock()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWinHttp fake;
        Call call;
        call.cookies = c.cookies;
        call.noRedirect = c.noRedirect;
        Outputs out;
        Fetch(call, out);
        ASSERT_EQ(fake.options.size(), c.options.size());
        for (std::size_t i = 0; i < c.options.size(); ++i) {
            EXPECT_EQ(fake.options[i].option, c.options[i].option);
            EXPECT_EQ(fake.options[i].value, c.options[i].value);
            EXPECT_EQ(fake.options[i].length, c.options[i].length);
        }
        // The length argument names the block without its terminator.
        EXPECT_EQ(Narrow(fake.headerBlock), c.headerBlock);
        EXPECT_EQ(fake.headerModifiers, 0xA0000000u);
        // The fetch leaves the caller's cookie text as it was.
        EXPECT_EQ(call.cookies, c.cookies);
    }
}

// Each case checks status text, Location, the header block and cookies taken from the raw headers,
// and the page against the bytes read.
TEST(FetchPageExchange, ReceivedResponseFillsOutputsAndPumpsOncePerHeaderLine) {
    struct Case {
        const char* name;
        Text rawHeaders;
        ByteData body;
        Text statusText, location, responseHeaders, page;
        int headerLines;
        // Whatever holds "Set-Cookie" counts, the note line too.
        Text receivedCookies = "";
    };
    // In the redirect answer, Location comes from the last Location line in any case, not from
    // X-Location; "Set-Cookie" is rewritten in any case, even inside X-Note; the cookie keeps only
    // x=1 without its path; the page stops at the zero byte while responseBytes keeps all nine
    // bytes.
    const Case cases[] = {
        {"redirect answer",
         "HTTP/1.1 302 Found\r\nlocation: /a\r\nset-cookie: x=1; path=/\r\nX-Note: SET-COOKIE and set-Cookie\r\n"
         "LOCATION: /b?c=1\r\nX-Location: /z\r\n\r\n",
         {'a', 'b', 'c', 'd', 0, 'e', 'f', 'g', 'h'},
         "302 Found",
         "/b?c=1",
         "HTTP/1.1 302 Found\r\nlocation: /a\r\nSet-Cookie: x=1; path=/\r\nX-Note: Set-Cookie and Set-Cookie\r\n"
         "LOCATION: /b?c=1\r\nX-Location: /z\r\n\r\n",
         "abcd",
         7,
         "x=1; X-Note: Set-Cookie and Set-Cookie"},
        {"empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", {}, "200 OK", kCallerValue,
         "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "", 3},
        {"body starting with zero", "HTTP/1.0 500 服务器错误\r\n\r\n", {0, 'a'}, "500 服务器错误", kCallerValue,
         "HTTP/1.0 500 服务器错误\r\n\r\n", "", 2},
        {"Chinese page", "HTTP/1.1 200 OK\r\n\r\n", {0xC7, 0xE0, 0xBA, 0xCC}, "200 OK", kCallerValue,
         "HTTP/1.1 200 OK\r\n\r\n", "青禾", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWinHttp fake;
        fake.rawHeaders = c.rawHeaders;
        fake.body = c.body;
        // A nine-byte body then takes three data queries and reads.
        fake.chunkBytes = 3;  // several reads
        Outputs out;
        EXPECT_EQ(Fetch(Call(), out), c.page);
        EXPECT_EQ(out.statusText, c.statusText);
        EXPECT_EQ(out.location, c.location);
        EXPECT_EQ(out.responseHeaders, c.responseHeaders);
        EXPECT_EQ(out.responseBytes, c.body);
        EXPECT_EQ(out.receivedCookies, c.receivedCookies);
        // One more after the character-set step.
        EXPECT_EQ(fake.events, PumpsThenCloses(9 + c.headerLines + 1, kAllClosed));
        // The status code and the announced length (to tell a body cut
        // short), then the raw block twice.
        EXPECT_EQ(fake.headerQueryLevels,
                  (std::vector<DWORD>{WINHTTP_QUERY_STATUS_CODE, WINHTTP_QUERY_CONTENT_LENGTH,
                                      WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_QUERY_RAW_HEADERS_CRLF}));
    }
}

// A read failure or the body limit ends the fetch with the read-failure text; what was read is
// kept only when the header block can be read, and otherwise every output stays as the caller left
// it.
TEST(FetchPageExchange, ReadFailureAndBodyLimitKeepThePartRead) {
    struct Case {
        const char* name;
        ByteData body;
        std::uint64_t generatedBytes;
        std::size_t failReadAfterBytes;  // 0: reads never fail
        bool headersReadable;
        const char* statusText;
        std::size_t bytesKept;  // 0: responseBytes untouched
        FakeWinHttp::Failing failure = FakeWinHttp::Failing::ReadData;
    };
    const std::uint64_t endless = UINT64_MAX;
    // Each data query offers 3 MiB, so the endless body reaches the limit in uneven steps.
    constexpr std::size_t kPiece = 3 << 20;  // the limit is no multiple of it
    // Bounded reads go on while what is available still fits below the limit.
    constexpr std::size_t kReadWhileAPieceFits = kMaxResponseBodyBytes - kPiece + kResponseReadChunkBytes;
    const Case cases[] = {
        // The error text stays even when the header block is readable.
        {"read fails, headers readable", {'a', 'b'}, 10, 5, true, "713 读取数据失败!", 5},
        {"data query fails, headers readable", {'a', 'b'}, 10, 5, true, "713 读取数据失败!", 5,
         FakeWinHttp::Failing::QueryDataAvailable},
        {"read fails, headers unreadable", {'a', 'b'}, 10, 5, false, "713 读取数据失败!", 0},
        // Ended once more is available than the limit leaves room for:
        // unread, as any count beyond what the body may still hold.
        {"endless body, headers readable", {}, endless, 0, true, "713 读取数据失败!", kReadWhileAPieceFits},
        {"endless body, headers unreadable", {}, endless, 0, false, "713 读取数据失败!", 0},
        {"body of exactly the limit", {}, kMaxResponseBodyBytes, 0, false, "(caller)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWinHttp fake;
        fake.body = c.body;
        fake.generatedBytes = c.generatedBytes;
        fake.chunkBytes = kPiece;
        // 0 scripts no failure, so failing stays Nothing.
        if (c.failReadAfterBytes) {
            fake.failing = c.failure;
            fake.failReadAfterBytes = c.failReadAfterBytes;
        }
        fake.headersUnreadable = !c.headersReadable;
        Outputs out;
        Text page = Fetch(Call(), out);
        EXPECT_EQ(out.statusText, c.statusText);
        if (c.bytesKept) {
            ASSERT_EQ(out.responseBytes.size(), c.bytesKept);
            EXPECT_EQ(page.size(), c.bytesKept);
            // The first two bytes show whether the kept part began with body ("ab") or with
            // generated bytes ("xx").
            EXPECT_EQ(page.substr(0, 2), c.body.empty() ? "xx" : "ab");
        } else {
            EXPECT_EQ(page, "");
            EXPECT_EQ(out.responseBytes, (ByteData{'c', 'a', 'l', 'l', 'e', 'r'}));
            EXPECT_EQ(out.responseHeaders, kCallerValue);
        }
        // The default raw headers have three lines, status, Content-Type and blank, so a readable
        // block adds three pumps plus the one after the character-set step.
        EXPECT_EQ(fake.events, PumpsThenCloses(c.headersReadable ? 9 + 3 + 1 : 9, kAllClosed));
    }
}

// A count of available bytes that no body within the limit could hold is
// no count of data: the read fails without asking WinHTTP for those bytes
// (under some WinHTTPs, a response whose headers never completed reports
// 0xFFFFFFFF, and reading it faults). Real data is read in bounded pieces.
TEST(FetchPageExchange, AvailableCountsBeyondTheLimitAreBrokenReadsAndReadsAreBounded) {
    // Counts of 0xFFFFFFFF or one above the limit fail before any ReadData; a real 300000-byte
    // body is read in five calls, each asking at most kResponseReadChunkBytes.
    const struct {
        const char* name;
        std::size_t chunkBytes;
        DWORD reportedAvailable;  // 0: what really remains
        const char* statusText;
        std::size_t bytesKept;
        int readCalls;
    } cases[] = {
        {"all ones", 1 << 20, 0xFFFFFFFFu, "713 读取数据失败!", 0, 0},
        {"one above the limit", 1 << 20, static_cast<DWORD>(kMaxResponseBodyBytes) + 1, "713 读取数据失败!", 0, 0},
        {"a large real body", 1 << 20, 0, "200 OK", 300000, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWinHttp fake;
        fake.generatedBytes = 300000;
        fake.chunkBytes = c.chunkBytes;
        fake.reportedAvailable = c.reportedAvailable;
        Outputs out;
        Text page = Fetch(Call(), out);
        EXPECT_EQ(out.statusText, c.statusText);
        EXPECT_EQ(fake.readCalls, c.readCalls);
        EXPECT_LE(fake.largestRead, kResponseReadChunkBytes);
        EXPECT_EQ(out.responseBytes.size(), c.bytesKept);
        EXPECT_EQ(page, Text(c.bytesKept, 'x'));
    }
}

// A connection that ends cleanly before the announced Content-Length has
// come gives a cut body, not a complete page; answers that carry no body
// whatever length they announce are whole.
TEST(FetchPageExchange, ABodyShorterThanItsAnnouncedLengthIsACutBody) {
    // Announced 10 with 3 bytes sent fails, also for a lower-case name with extra spaces and for a
    // length past 32 bits; HEAD, 204, 304 and 1xx answers carry no body, so their length is
    // ignored, as is one that is no number.
    const struct {
        const char* name;
        int method;
        Text rawHeaders;
        const char* statusText;
    } cases[] = {
        {"short", 0, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", "713 读取数据失败!"},
        {"short, lower case name", 1, "HTTP/1.1 404 Not Found\r\ncontent-length:  10\r\n\r\n", "713 读取数据失败!"},
        {"short, past 4 GiB", 0, "HTTP/1.1 200 OK\r\nContent-Length: 4294967299\r\n\r\n", "713 读取数据失败!"},
        {"exact", 0, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n", "200 OK"},
        {"no length", 0, "HTTP/1.1 200 OK\r\n\r\n", "200 OK"},
        {"HEAD", 2, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", "200 OK"},
        {"204", 0, "HTTP/1.1 204 No Content\r\nContent-Length: 10\r\n\r\n", "204 No Content"},
        {"304", 0, "HTTP/1.1 304 Not Modified\r\nContent-Length: 10\r\n\r\n", "304 Not Modified"},
        {"1xx", 0, "HTTP/1.1 101 Switching Protocols\r\nContent-Length: 10\r\n\r\n", "101 Switching Protocols"},
        {"no number", 0, "HTTP/1.1 200 OK\r\nContent-Length: ten\r\n\r\n", "200 OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWinHttp fake;
        fake.rawHeaders = c.rawHeaders;
        fake.body = {'a', 'b', 'c'};
        Call call;
        call.method = c.method;
        Outputs out;
        // The bytes that came are kept either way.
        EXPECT_EQ(Fetch(call, out), "abc");
        EXPECT_EQ(out.statusText, c.statusText);
        EXPECT_EQ(out.responseBytes, fake.body);
    }
}

// The program's end may close a fetch's request between any two of its
// calls (from another thread); the fetch never hands that closed value to
// WinHTTP again, since by then it may name another object. It ends as a
// failed fetch, with the request closed once.
TEST(FetchPageExchange, AfterItsRequestIsClosedTheFetchNeverUsesItAgain) {
    // One stop after each request-level call; with default arguments "SetOption 63" is the cookie
    // option.
    const char* const stopsAfter[] = {"SetTimeouts", "SetOption 7", "SetOption 63", "AddRequestHeaders",
                                      "SendRequest", "ReceiveResponse", "QueryDataAvailable", "ReadData",
                                      "QueryHeaders"};
    for (const char* call : stopsAfter) {
        SCOPED_TRACE(call);
        FakeWinHttp fake;
        fake.body = {'o', 'k'};
        fake.stopAfter = call;
        Outputs out;
        const Text page = Fetch(Call(), out);
        // Undoes StopPageFetches, so the next case's fetch can run.
        ResumePageFetchesForTesting();
        EXPECT_TRUE(fake.stopAfter.empty()) << "the call was not reached";
        EXPECT_EQ(fake.usedAfterClose, std::vector<std::string>{});
        EXPECT_EQ(page, "");
        // The stop already closed the request, so the fetch must not close it a second time.
        EXPECT_EQ(std::count(fake.events.begin(), fake.events.end(), "close request"), 1);
        EXPECT_NE(out.statusText, "200 OK");
    }
}

}  // namespace
