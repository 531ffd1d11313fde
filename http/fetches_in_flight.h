#pragma once
// The requests of the page fetches in flight, so that the program's end can
// stop them. Closing a request handle is WinHTTP's way to end a synchronous
// call that another thread is blocked in; on Windows the call then fails at
// once. A fetch that is stopped ends as a failed fetch: an empty page.
#include "http/winhttp_api.h"

// Registers one fetch's request for as long as the fetch runs. The records,
// which live in the fetches' own frames, link to one another in place, and
// the list's head and lock have no destructor that could run at exit: a
// worker may be inside a fetch while the process ends.
class InFlightRequest {
public:
    InFlightRequest() = default;
    ~InFlightRequest() { Close(); }
    InFlightRequest(const InFlightRequest&) = delete;
    InFlightRequest& operator=(const InFlightRequest&) = delete;

    // Tracks request, which is closed through api. When fetches have been
    // stopped, closes it at once instead and returns false.
    bool Track(const WinHttpApi& api, HINTERNET request);

    // Closes the tracked request, unless StopPageFetches has closed it
    // already. Only one of the two ever closes it.
    void Close();

    // The tracked request, or null once it has been closed: a closed
    // handle's value may already name another object, so the fetch asks
    // for it before each call instead of keeping it.
    HINTERNET Request() const;

private:
    friend void StopPageFetches();

    const WinHttpApi* api_ = nullptr;
    HINTERNET request_ = nullptr;
    InFlightRequest* previous_ = nullptr;
    InFlightRequest* next_ = nullptr;
};

// For the program's end: closes the request of every fetch in flight, and
// makes every later fetch fail before it sends anything. Fetches stay
// stopped for the rest of the process.
void StopPageFetches();

// Lets fetches run again after StopPageFetches, for tests that go on in the
// same process.
void ResumePageFetchesForTesting();
