#pragma once
// The test site's count of a fixture's requests, and the seeded delays it
// can draw for them, asked over a plain socket: neither the question nor the
// answer goes through the reader's own HTTP code or pumps any message.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/test_site.h"

struct FixtureTraffic {
    int open = -1;   // requests being answered now
    int total = -1;  // requests answered since the site started
    int most = -1;   // the most answered at once since the delays were last set
};

// The body of GET /path from the test site; "" when the site did not answer.
inline std::string AskTestSite(const std::string& path) {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) return "";
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return "";
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(TestSitePort()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        const std::string request = "GET /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (send(s, request.data(), static_cast<int>(request.size()), 0) == static_cast<int>(request.size())) {
            char buffer[4096];
            for (int got; (got = recv(s, buffer, sizeof(buffer), 0)) > 0;) answer.append(buffer, got);
        }
    }
    closesocket(s);
    std::size_t body = answer.find("\r\n\r\n");
    return body == std::string::npos ? "" : answer.substr(body + 4);
}

inline FixtureTraffic TrafficOf(const std::string& fixture) {
    FixtureTraffic traffic;
    std::sscanf(AskTestSite("__requests?fixture=" + fixture).c_str(), "%d %d %d", &traffic.open, &traffic.total,
                &traffic.most);
    return traffic;
}

// The request target of the fixture's last request, byte for byte as the
// site received it ("" when it has had none).
inline std::string LastRequestTarget(const std::string& fixture) { return AskTestSite("__last?fixture=" + fixture); }

// Gate NAME of the test site: a fixture page asked for with ?gate=NAME is
// answered once the gate is open. Requests waiting there now (-1 when the
// site did not answer), and the opening, for good.
inline int HeldAtGate(const std::string& gate) {
    const std::string answer = AskTestSite("__held?gate=" + gate);
    return answer.empty() ? -1 : std::atoi(answer.c_str());
}
inline bool OpenGate(const std::string& gate) { return AskTestSite("__release?gate=" + gate) == "ok"; }
// A gate of the test site of this process alone.
inline std::string NewGate() {
    static int made = 0;
    return "gate-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made);
}

// Every later request of the fixture waits 0 to maxMs ms, drawn in order of
// arrival from seed (maxMs 0: no delays).
inline bool SetFixtureDelays(const std::string& fixture, unsigned seed, int maxMs) {
    return AskTestSite("__delays?fixture=" + fixture + "&seed=" + std::to_string(seed) +
                       "&max=" + std::to_string(maxMs)) == "ok";
}
