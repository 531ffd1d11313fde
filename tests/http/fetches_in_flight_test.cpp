// The program's end stops the page fetches in flight: a fetch blocked in
// WinHTTP is cancelled by closing its request (WinHTTP's own way, which the
// scripted stand-in follows as Windows does) and ends as a failed fetch; a
// fetch that starts afterwards fails before it sends anything. Every request
// is closed exactly once.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fake_winhttp.h"
#include "http/fetches_in_flight.h"
#include "http/http_client.h"

namespace {

const Text kUrl = "http://127.0.0.1:18717/page";

std::vector<std::string> Events(std::vector<std::string> first, int pumps, std::vector<std::string> last) {
    first.insert(first.end(), static_cast<std::size_t>(pumps), "pump");
    first.insert(first.end(), last.begin(), last.end());
    return first;
}

class StopPageFetchesTest : public ::testing::Test {
protected:
    void TearDown() override { ResumePageFetchesForTesting(); }

    Text Fetch(Text* statusText) {
        return FetchPage(kUrl, 0, "", nullptr, nullptr, "", nullptr, false, "", "", "", "", "", 0, nullptr,
                         statusText);
    }

    FakeWinHttp fake;
};

TEST_F(StopPageFetchesTest, ABlockedFetchEndsAsAFailedFetchWithItsRequestClosedOnce) {
    fake.responseWaitsForClose = true;
    Text page = "(not returned)";
    Text statusText;
    std::thread worker([&] { page = Fetch(&statusText); });
    ASSERT_EQ(WaitForSingleObject(fake.responseWaiting, 10000), WAIT_OBJECT_0);
    StopPageFetches();
    worker.join();
    EXPECT_EQ(page, "");
    EXPECT_EQ(statusText, "712 服务器未响应!");
    // The stop closed the request; the fetch closed only what was left.
    EXPECT_EQ(fake.events, Events({"close request"}, 8, {"close connection", "close session"}));
}

TEST_F(StopPageFetchesTest, AFetchStartedAfterTheStopSendsNothing) {
    StopPageFetches();
    Text statusText;
    EXPECT_EQ(Fetch(&statusText), "");
    EXPECT_EQ(statusText, "704 创建WinHttp请求失败!");
    EXPECT_TRUE(fake.timeouts.empty()) << "the request was used after it was refused";
    EXPECT_EQ(fake.sentTotalLength, 0u);
    EXPECT_EQ(fake.events, Events({"close request"}, 4, {"close connection", "close session"}));
}

TEST_F(StopPageFetchesTest, FetchesThatEndedBeforeTheStopAreLeftAlone) {
    Text statusText;
    fake.body = {'o', 'k'};
    EXPECT_EQ(Fetch(&statusText), "ok");
    const std::vector<std::string> closedByTheFetch = fake.events;
    StopPageFetches();
    EXPECT_EQ(fake.events, closedByTheFetch);
}

}  // namespace
