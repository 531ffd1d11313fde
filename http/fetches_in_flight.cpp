#include "http/fetches_in_flight.h"

#include <type_traits>

namespace {

// Reached by workers until the process is gone, so none of it is destroyed
// at exit: a slim lock has no destructor, whereas std::mutex here has one.
SRWLOCK inFlightLock = SRWLOCK_INIT;
InFlightRequest* firstInFlight = nullptr;
bool fetchesStopped = false;
static_assert(std::is_trivially_destructible_v<SRWLOCK>);

class InFlightGuard {
public:
    InFlightGuard() { AcquireSRWLockExclusive(&inFlightLock); }
    ~InFlightGuard() { ReleaseSRWLockExclusive(&inFlightLock); }
    InFlightGuard(const InFlightGuard&) = delete;
    InFlightGuard& operator=(const InFlightGuard&) = delete;
};

}  // namespace

bool InFlightRequest::Track(const WinHttpApi& api, HINTERNET request) {
    InFlightGuard lock;
    if (fetchesStopped) {
        api.CloseHandle(request);
        return false;
    }
    api_ = &api;
    request_ = request;
    previous_ = nullptr;
    next_ = firstInFlight;
    if (next_) next_->previous_ = this;
    firstInFlight = this;
    return true;
}

void InFlightRequest::Close() {
    const WinHttpApi* api = nullptr;
    HINTERNET request = nullptr;
    {
        InFlightGuard lock;
        if (!request_) return;
        if (previous_)
            previous_->next_ = next_;
        else
            firstInFlight = next_;
        if (next_) next_->previous_ = previous_;
        api = api_;
        request = request_;
        request_ = nullptr;
        previous_ = next_ = nullptr;
    }
    api->CloseHandle(request);
}

HINTERNET InFlightRequest::Request() const {
    InFlightGuard lock;
    return request_;
}

void StopPageFetches() {
    InFlightGuard lock;
    fetchesStopped = true;
    // Closed under the lock, so that no fetch closes its request a second
    // time meanwhile (the handle's value may already belong to another).
    // Each record leaves the list with its request, so its own Close finds
    // nothing to do.
    for (InFlightRequest* fetch = firstInFlight; fetch;) {
        InFlightRequest* next = fetch->next_;
        fetch->api_->CloseHandle(fetch->request_);
        fetch->request_ = nullptr;
        fetch->previous_ = fetch->next_ = nullptr;
        fetch = next;
    }
    firstInFlight = nullptr;
}

void ResumePageFetchesForTesting() {
    InFlightGuard lock;
    fetchesStopped = false;
}
