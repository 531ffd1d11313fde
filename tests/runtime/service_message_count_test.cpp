// What one service call costs the window's thread, counted rather than
// timed: the messages that reach the control's own procedure, the window
// procedures called on the window's thread for them and for everything they
// set off (notifications, header queries, the runtime's private requests),
// and the round trips from the calling thread. Each count is the least the
// design needs; a procedure more in front of a control, a message more per
// call or a round trip more fails the test.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <functional>

#include "runtime/control_services.h"
#include "runtime/event_pump.h"
#include "runtime/thread_start.h"
#include "runtime/window_runtime.h"
#include "tests/runtime/procedure_census.h"
#include "tests/runtime/pump_until.h"
#include "tests/runtime/test_form.h"

namespace {

enum class Caller { WindowThread, Worker };
enum class Service { AppendRowAndSetTwoCells, DeleteAllRows, AppendEditText };

struct CountCase {
    const char* name;
    Caller caller;
    Service service;
    int ownProcedureMessages;  // reaching the control's own procedure
    int procedureCalls;        // window procedures called on the window's thread
    int roundTrips;            // messages sent from the calling thread
};

// One row: the redraw of the list suspended at its first change (a private
// request to the window, WM_SETREDRAW to the list), LVM_INSERTITEM and two
// LVM_SETITEMTEXT, each notifying the tab, whose procedure answers it; every
// cell set asks the header for a column's place.
// All rows of a list of kRowsBeforeDeletion: the suspension, LVM_DELETEALLITEMS
// and one notification for all of them, none per row.
// The text: from a worker, one private request to the edit, which takes the
// text in three messages to the rich edit's own procedure; on the window's
// thread, the same request posted and taken when the thread pumps.
constexpr int kRowsBeforeDeletion = 50;

const CountCase kCases[] = {
    {"row and two cells, window thread", Caller::WindowThread, Service::AppendRowAndSetTwoCells, 4, 12, 0},
    {"row and two cells, worker", Caller::Worker, Service::AppendRowAndSetTwoCells, 4, 12, 4},
    {"all rows deleted, window thread", Caller::WindowThread, Service::DeleteAllRows, 2, 4, 0},
    {"all rows deleted, worker", Caller::Worker, Service::DeleteAllRows, 2, 4, 2},
    {"edit text, window thread", Caller::WindowThread, Service::AppendEditText, 3, 4, 0},
    {"edit text, worker", Caller::Worker, Service::AppendEditText, 3, 4, 1},
};

void RunService(Service service, const Control& list, const Control& edit) {
    if (service == Service::AppendRowAndSetTwoCells) {
        int row = ListViewAppendRow(list);
        ListViewSetCellText(list, row, 0, "第一章 山河");
        ListViewSetCellText(list, row, 1, "http://127.0.0.1/book/1/1.html");
    } else if (service == Service::DeleteAllRows) {
        ListViewDeleteAllRows(list);
    } else {
        EditAppendText(edit, "山风从谷口吹进来。\r\n");
    }
}

// The window's thread answers the messages other threads send it, and
// nothing else: no timer or queued message of its own runs meanwhile.
void AnswerSentMessagesUntil(const std::atomic<bool>& done) {
    const DWORD start = GetTickCount();
    while (!done.load() && GetTickCount() - start < 30000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// Hands the window's thread what an append on it queued for the edit; the
// census counts the dispatching, not the system's own work in the peek.
void TakeQueuedFor(HWND edit, ProcedureCensus& census) {
    MSG msg;
    while (PeekMessageW(&msg, edit, 0, 0, PM_REMOVE)) census.CountDispatch([&] { DispatchEvent(msg); });
}

TEST(ServiceMessageCountTest, EachServiceCallCostsTheLeastTheDesignNeeds) {
    ASSERT_TRUE(StartRuntime());
    // The rich edit's class exists once its library is loaded.
    ASSERT_NE(LoadLibraryW(L"riched20.dll"), nullptr);
    ASSERT_TRUE(ProcedureCensus::CountOwnProcedureOf(WC_LISTVIEWW));
    ASSERT_TRUE(ProcedureCensus::CountOwnProcedureOf(L"RichEdit20W"));
    ProcedureCensus census;
    ASSERT_TRUE(census.Ready());

    for (const CountCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A window of its own per case: the list's redraw starts on.
        Window window = LoadWindow(MakeTestForm());
        ASSERT_TRUE(window.IsOpen());
        Control list = window.Find("列表一");
        Control edit = window.Find("多行框");
        if (c.service == Service::DeleteAllRows) {
            for (int i = 0; i < kRowsBeforeDeletion; ++i) ListViewSetCellText(list, ListViewAppendRow(list), 0, "行");
        }
        // Long enough for a list's redraw, suspended by those rows, to come back.
        PumpFor(200);

        if (c.caller == Caller::WindowThread) {
            census.Start(ProcedureCensus::Source::ThisThread);
            RunService(c.service, list, edit);
            census.Stop();
            TakeQueuedFor(edit.Handle(), census);
        } else {
            census.Start(ProcedureCensus::Source::OtherThreads);
            std::atomic<bool> done{false};
            ASSERT_TRUE(StartThread([&] {
                RunService(c.service, list, edit);
                done = true;
            }));
            AnswerSentMessagesUntil(done);
            ASSERT_TRUE(done.load());
        }
        census.Stop();

        HWND own = c.service == Service::AppendEditText ? edit.Handle() : list.Handle();
        EXPECT_EQ(census.OwnProcedureCalls(own), c.ownProcedureMessages);
        EXPECT_EQ(census.ProcedureCalls(), c.procedureCalls);
        EXPECT_EQ(census.SentFromOtherThreads(), c.roundTrips);
        if (c.service == Service::AppendRowAndSetTwoCells) {
            EXPECT_EQ(ListViewRowCount(list), 1);
            EXPECT_EQ(ListViewGetCellText(list, 0, 1), "http://127.0.0.1/book/1/1.html");
        } else if (c.service == Service::DeleteAllRows) {
            EXPECT_EQ(ListViewRowCount(list), 0);
        } else {
            EXPECT_EQ(EditGetText(edit), "山风从谷口吹进来。\r\n");
        }
        UnloadWindow(window);
        DropQuitMessage();
    }
}

}  // namespace
