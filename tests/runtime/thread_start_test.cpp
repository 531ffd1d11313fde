#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

#include "runtime/thread_start.h"

namespace {

TEST(StartThreadTest, RunsTheRoutineOnAnotherThreadWithoutWaitingForIt) {
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE finished = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> routineThread{0};
    // The routine cannot end before the caller releases it: StartThread
    // returning first shows that nobody waits for the thread.
    ASSERT_TRUE(StartThread([&] {
        routineThread = GetCurrentThreadId();
        WaitForSingleObject(release, INFINITE);
        SetEvent(finished);
    }));
    SetEvent(release);
    ASSERT_EQ(WaitForSingleObject(finished, 10000), WAIT_OBJECT_0);
    EXPECT_NE(routineThread.load(), 0u);
    EXPECT_NE(routineThread.load(), GetCurrentThreadId());
    CloseHandle(release);
    CloseHandle(finished);
}

// The program's end: a bounded wait for the started threads, which answers
// what they send to the waiting thread's windows and leaves its posted
// messages queued.
constexpr UINT kFromWorker = WM_APP + 11;
constexpr UINT kPostedBefore = WM_APP + 12;
std::atomic<int> sentMessagesHandled{0};

LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kFromWorker) {
        ++sentMessagesHandled;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(WaitForStartedThreadsTest, GivesUpAtItsBoundAndSaysWhetherEveryThreadHasEnded) {
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(StartThread([] {}));
    ASSERT_TRUE(StartThread([release] { WaitForSingleObject(release, INFINITE); }));
    // The held thread cannot end: the wait gives up, and says so.
    EXPECT_FALSE(WaitForStartedThreads(200));
    EXPECT_FALSE(WaitForStartedThreads(0));
    SetEvent(release);
    // Released, it ends long before a bound no test should reach.
    EXPECT_TRUE(WaitForStartedThreads(60000));
    EXPECT_TRUE(WaitForStartedThreads(0));
    CloseHandle(release);
}

TEST(WaitForStartedThreadsTest, AnswersMessagesThatAThreadSendsMeanwhile) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "CountingWindow";
    RegisterClassA(&wc);
    HWND window = CreateWindowA("CountingWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PostMessageA(window, kPostedBefore, 0, 0));
    // Like a worker filling a list of the window: each send blocks until the
    // window's thread has handled it.
    ASSERT_TRUE(StartThread([window] {
        for (int i = 0; i < 3; ++i) SendMessageA(window, kFromWorker, 0, 0);
    }));
    EXPECT_TRUE(WaitForStartedThreads(60000));
    EXPECT_EQ(sentMessagesHandled.load(), 3);
    // Posted messages are left for whoever pumps next.
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, window, kPostedBefore, kPostedBefore, PM_REMOVE));
    DestroyWindow(window);
}

}  // namespace
