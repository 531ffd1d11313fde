// The mouse pointer over the reader's window while it loads: the wait
// cursor while a flow fetches on the window's thread, nested flows included,
// until the outermost one has ended; the arrow with the hourglass while only
// a table of contents loads in the background; the window's usual cursors
// again after success and after failure. The cursor is read as the system
// reads it: WM_SETCURSOR for the client area, sent to the window and to each
// of its windows, and GetCursor afterwards. During a flow on the window's
// thread the test looks from inside the flow's fetch, whose pump dispatches
// a message of the test; a table of contents is held at a gate of the test
// site, so that its load lasts exactly as long as the test looks at it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/program_threads.h"
#include "tests/app/queued_actions.h"
#include "tests/app/reader_flow_fixture.h"
#include "tests/app/site_traffic.h"

namespace {

const HCURSOR kArrow = LoadCursor(nullptr, IDC_ARROW);
const HCURSOR kWait = LoadCursor(nullptr, IDC_WAIT);
const HCURSOR kBackground = LoadCursor(nullptr, IDC_APPSTARTING);
const HCURSOR kIBeam = LoadCursor(nullptr, IDC_IBEAM);

std::string Shape(HCURSOR cursor) {
    if (cursor == kArrow) return "arrow";
    if (cursor == kWait) return "wait";
    if (cursor == kBackground) return "background";
    if (cursor == kIBeam) return "I-beam";
    return cursor ? "another cursor" : "no cursor";
}

class BusyFeedbackTest : public ReaderFlowTest {
protected:
    // The windows the pointer can be over: the window, the tab control, the
    // controls of both pages and the lists' headers.
    static std::vector<std::pair<std::string, HWND>> PointerWindows(const ReaderWindow& window) {
        std::vector<std::pair<std::string, HWND>> windows{{"ReaderWindow", window.GetWindow().Handle()}};
        for (const char* name : {"选择夹1", "透明标签2", "编辑框3", "按钮1", "透明标签4", "超级列表框_分类",
                                 "超级列表框_类别", "超级列表框_目录", "编辑框2"}) {
            HWND hwnd = window.Find(name).Handle();
            windows.emplace_back(name, hwnd);
            if (HWND header = ListView_GetHeader(hwnd)) windows.emplace_back(std::string(name) + " header", header);
        }
        return windows;
    }

    // The cursor that hwnd sets for the pointer over its client area.
    static HCURSOR CursorSetBy(HWND hwnd) {
        SetCursor(nullptr);
        SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    }

    // "name: shape" of every window whose cursor is not `expected` (those
    // of the window's idle state when expected is null); empty when all are.
    static std::vector<std::string> Unlike(HCURSOR expected, const ReaderWindow& window) {
        std::vector<std::string> unlike;
        for (const auto& [name, hwnd] : PointerWindows(window)) {
            HCURSOR shown = CursorSetBy(hwnd);
            bool idle = shown != kWait && shown != kBackground && shown != nullptr &&
                        (hwnd != window.GetWindow().Handle() || shown == kArrow);
            if (expected ? shown != expected : !idle) unlike.push_back(name + ": " + Shape(shown));
        }
        return unlike;
    }
    std::vector<std::string> Unlike(HCURSOR expected) const { return Unlike(expected, *reader); }

    // True once no table of contents worker runs any more.
    static bool WorkersEnded() {
        return PumpUntil([] { return RuntimeThreadsRunning() == 0; });
    }

    // The list holds one row per address: a name made of the prefix and the
    // row's number, and the address.
    void SetRows(const char* list, const Text& namePrefix, const std::vector<Text>& addresses) {
        Control control = Find(list);
        ListViewDeleteAllRows(control);
        for (const Text& address : addresses) {
            int row = ListViewAppendRow(control);
            ListViewSetCellText(control, row, 0, namePrefix + std::to_string(row));
            ListViewSetCellText(control, row, 1, address);
        }
    }
    void SetCategoryRows(const std::vector<Text>& addresses) { SetRows("超级列表框_分类", "类", addresses); }
    void SetChapterRows(const std::vector<Text>& addresses) { SetRows("超级列表框_目录", "章", addresses); }
    void ClickSearch() {
        HWND button = Handle("按钮1");
        SendMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }
};

const std::vector<std::string> kNone;  // no window unlike the expected cursor

TEST_F(BusyFeedbackTest, TheWindowShowsItsUsualCursorsWhenIdle) {
    EXPECT_EQ(Unlike(nullptr), kNone);
    EXPECT_EQ(Shape(CursorSetBy(reader->GetWindow().Handle())), "arrow");
    EXPECT_EQ(Shape(CursorSetBy(Handle("编辑框3"))), "I-beam");
}

// Each flow that fetches on the window's thread, looked at from inside its
// fetch: the wait cursor everywhere, the usual cursors afterwards, also when
// the fetch failed.
TEST_F(BusyFeedbackTest, EveryFetchOnTheWindowsThreadShowsTheWaitCursorUntilItEnds) {
    struct Case {
        const char* name;
        // Sets the load up, starts it and returns when it has ended.
        std::function<void()> load;
        // After the load: what it left, as the sign that it ran as meant.
        std::function<bool()> ran;
    };
    const Case cases[] = {
        {"category",
         [this] {
             SetCategoryRows({Books("novel/first"), Books("")});
             SelectAndDoubleClick("超级列表框_分类", 0);
         },
         [this] { return ListViewRowCount(Find("超级列表框_类别")) == 0; }},
        {"category, its fetch failing",
         [this] {
             SetCategoryRows({DeadSiteAddress("page")});
             SelectAndDoubleClick("超级列表框_分类", 0);
         },
         [this] { return ListViewRowCount(Find("超级列表框_类别")) == 0; }},
        {"search",
         [this] {
             SetWindowTextA(Handle("编辑框3"), "第");
             ClickSearch();
         },
         [] { return true; }},
        {"novel page (its table of contents failing at once)",
         [this] {
             SetNovelRows({Books("novel/dead")});
             SelectAndDoubleClick("超级列表框_类别", 0);
         },
         [] { return WorkersEnded(); }},
        {"novel page, its fetch failing",
         [this] {
             SetNovelRows({DeadSiteAddress("page")});
             SelectAndDoubleClick("超级列表框_类别", 0);
         },
         [] { return WorkersEnded(); }},
        {"chapter",
         [this] {
             SetChapterRows({Books("chapter/two")});
             SelectAndDoubleClick("超级列表框_目录", 0);
         },
         [this] { return !EditGetText(Find("编辑框2")).empty(); }},
        {"chapter, its fetch failing",
         [this] {
             SetChapterRows({DeadSiteAddress("page")});
             SelectAndDoubleClick("超级列表框_目录", 0);
         },
         [this] { return EditGetText(Find("编辑框2")).empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetWindowTextA(Handle("编辑框2"), "");
        std::vector<std::string> during{"never looked"};
        {
            QueuedActions looks;
            ASSERT_TRUE(looks.Post([&] { during = Unlike(kWait); }));
            c.load();
            EXPECT_EQ(looks.Done(), 1u) << "the flow never pumped";
        }
        EXPECT_EQ(during, kNone);
        EXPECT_TRUE(c.ran());
        EXPECT_EQ(Unlike(nullptr), kNone);
    }
}

TEST_F(BusyFeedbackTest, TheFirstLoadOfTheSiteRootShowsTheWaitCursor) {
    ReaderWindow second(SiteCatalogue{TestSiteAddress("fixture/stress/")});
    std::vector<std::string> during{"never looked"};
    {
        QueuedActions looks;
        ASSERT_TRUE(looks.Post([&] { during = Unlike(kWait, second); }));
        ASSERT_TRUE(second.Load());
        EXPECT_EQ(looks.Done(), 1u);
    }
    EXPECT_EQ(during, kNone);
    EXPECT_EQ(ListViewRowCount(second.Find("超级列表框_分类")), 4);
    EXPECT_EQ(Unlike(nullptr, second), kNone);
}

// A chapter double-clicked while a category loads runs inside the category's
// fetch; when it ends first, the category still runs, and the user waits.
TEST_F(BusyFeedbackTest, NestedFlowsKeepTheWaitCursorUntilTheOutermostEnds) {
    SetCategoryRows({Books("")});
    SetChapterRows({Books("chapter/two")});
    std::vector<std::string> outerDuring{"never looked"}, innerDuring{"never looked"}, afterInner{"never looked"};
    {
        QueuedActions looks;
        ASSERT_TRUE(looks.Post([&] {
            outerDuring = Unlike(kWait);
            looks.Post([&] { innerDuring = Unlike(kWait); });
            SelectAndDoubleClick("超级列表框_目录", 0);  // nested in the category's fetch
            afterInner = Unlike(kWait);
        }));
        SelectAndDoubleClick("超级列表框_分类", 0);
        EXPECT_EQ(looks.Done(), 2u);
    }
    EXPECT_EQ(outerDuring, kNone);
    EXPECT_EQ(innerDuring, kNone);
    EXPECT_EQ(afterInner, kNone);
    EXPECT_FALSE(EditGetText(Find("编辑框2")).empty());
    EXPECT_EQ(Unlike(nullptr), kNone);
}

// While a table of contents loads, the window stays usable: the background
// cursor shows, a fetch on the window's thread meanwhile shows the wait
// cursor (wait beats background), and the background cursor comes back
// after it until the table of contents has been filled.
TEST_F(BusyFeedbackTest, ATableOfContentsLoadShowsTheBackgroundCursorUntilTheListIsFilled) {
    const std::string toc = NewGate();
    SetNovelRows({Books("novel/held?toc=first&toc_gate=" + toc)});
    SelectAndDoubleClick("超级列表框_类别", 0);
    ASSERT_TRUE(PumpUntil([&] { return HeldAtGate(toc) == 1; }));
    EXPECT_EQ(Unlike(kBackground), kNone);

    SetChapterRows({Books("chapter/two")});
    std::vector<std::string> during{"never looked"};
    {
        QueuedActions looks;
        ASSERT_TRUE(looks.Post([&] { during = Unlike(kWait); }));
        SelectAndDoubleClick("超级列表框_目录", 0);
        EXPECT_EQ(looks.Done(), 1u);
    }
    EXPECT_EQ(during, kNone);
    EXPECT_FALSE(EditGetText(Find("编辑框2")).empty());
    EXPECT_EQ(Unlike(kBackground), kNone);

    ASSERT_TRUE(OpenGate(toc));
    EXPECT_TRUE(PumpUntil([&] { return ListViewRowCount(Find("超级列表框_目录")) == 3 && Unlike(nullptr).empty(); }))
        << ListViewRowCount(Find("超级列表框_目录")) << " chapters; " << ::testing::PrintToString(Unlike(nullptr));
}

TEST_F(BusyFeedbackTest, AFailedTableOfContentsLoadEndsTheBackgroundCursor) {
    SetNovelRows({Books("novel/dead")});
    SelectAndDoubleClick("超级列表框_类别", 0);
    ASSERT_TRUE(WorkersEnded());
    EXPECT_TRUE(PumpUntil([&] { return Unlike(nullptr).empty(); })) << ::testing::PrintToString(Unlike(nullptr));
    EXPECT_EQ(ListViewRowCount(Find("超级列表框_目录")), 0);
}

// Two novels double-clicked in a row, the newest table of contents held: the
// background cursor lasts until the newest load has filled the list, however
// the two end; the overtaken one ending first changes nothing. Which worker
// fetches what depends on when each starts: the first may fetch the older
// table (held at its gate), or, when the second double-click came before it
// read its address, skip the fetch or fetch the newest table as well. All
// are right, so nothing here waits for one of them in particular.
TEST_F(BusyFeedbackTest, OverlappingTableOfContentsLoadsShowTheBackgroundCursorUntilTheNewestEnds) {
    for (bool newestFirst : {true, false}) {
        SCOPED_TRACE(newestFirst ? "the newest load ends first" : "the overtaken load ends first");
        ListViewDeleteAllRows(Find("超级列表框_目录"));
        const std::string older = NewGate();
        const std::string newer = NewGate();
        SetNovelRows({Books("novel/held?toc=first&toc_gate=" + older),
                      Books("novel/held?toc=second&toc_gate=" + newer)});
        SelectAndDoubleClick("超级列表框_类别", 0);
        SelectAndDoubleClick("超级列表框_类别", 1);
        ASSERT_TRUE(PumpUntil([&] { return HeldAtGate(newer) >= 1; }));
        EXPECT_EQ(Unlike(kBackground), kNone);

        if (!newestFirst) {
            // The older table, if it was asked for, comes: every worker but
            // those held for the newest table ends.
            ASSERT_TRUE(OpenGate(older));
            ASSERT_TRUE(PumpUntil([&] { return RuntimeThreadsRunning() == HeldAtGate(newer); }))
                << "the overtaken load never ended";
            EXPECT_EQ(Unlike(kBackground), kNone);
            EXPECT_EQ(ListViewRowCount(Find("超级列表框_目录")), 0);
        }
        ASSERT_TRUE(OpenGate(newer));
        EXPECT_TRUE(
            PumpUntil([&] { return ListViewRowCount(Find("超级列表框_目录")) == 2 && Unlike(nullptr).empty(); }))
            << ListViewRowCount(Find("超级列表框_目录")) << " chapters; "
            << ::testing::PrintToString(Unlike(nullptr));
        ASSERT_TRUE(OpenGate(older));
        ASSERT_TRUE(WorkersEnded());
        EXPECT_EQ(ListViewRowCount(Find("超级列表框_目录")), 2);
        EXPECT_EQ(Unlike(nullptr), kNone);
    }
}

// The pointer itself, read with GetCursorInfo while it rests over a list of
// the window in front (real input: the pointer is shared with other tests): it changes as a load starts and ends, without any
// move of the mouse.
TEST_F(BusyFeedbackTest, ThePointerChangesAtOnceWithoutAMove) {
    HWND main = reader->GetWindow().Handle();
    SetWindowPos(main, HWND_TOPMOST, 16, 16, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(main);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == main; }, 5000));
    // Where the category list lies, and on the other page, which the table
    // of contents turns to, the chapter list: the arrow on both.
    HWND categories = Handle("超级列表框_分类");
    RECT box{};
    GetWindowRect(categories, &box);
    const POINT over{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    ASSERT_TRUE(SetCursorPos(over.x, over.y));
    ASSERT_TRUE(PumpUntil([&] {
        POINT at{};
        return GetCursorPos(&at) && at.x == over.x && at.y == over.y && WindowFromPoint(at) == categories;
    }, 5000));
    auto pointer = [] {
        CURSORINFO info{};
        info.cbSize = sizeof(info);
        return GetCursorInfo(&info) ? Shape(info.hCursor) : "unknown";
    };
    ASSERT_TRUE(PumpUntil([&] { return pointer() == "arrow"; }, 5000)) << pointer();

    const std::string toc = NewGate();
    SetNovelRows({Books("novel/held?toc=first&toc_gate=" + toc)});
    std::string during = "never looked";
    {
        QueuedActions looks;
        ASSERT_TRUE(looks.Post([&] { during = pointer(); }));
        SelectAndDoubleClick("超级列表框_类别", 0);
    }
    EXPECT_EQ(during, "wait");
    ASSERT_TRUE(PumpUntil([&] { return HeldAtGate(toc) == 1; }));
    EXPECT_EQ(pointer(), "background");
    ASSERT_TRUE(OpenGate(toc));
    EXPECT_TRUE(PumpUntil([&] { return pointer() == "arrow"; }, 10000)) << pointer();
    EXPECT_EQ(ListViewRowCount(Find("超级列表框_目录")), 3);
}

// Over the caption and the frame the system's cursors stay, busy or not.
TEST_F(BusyFeedbackTest, TheFrameKeepsTheSystemsCursorsWhileBusy) {
    SetChapterRows({Books("chapter/two")});
    HWND main = reader->GetWindow().Handle();
    std::string caption = "never looked";
    {
        QueuedActions looks;
        ASSERT_TRUE(looks.Post([&] {
            SetCursor(nullptr);
            SendMessageA(main, WM_SETCURSOR, reinterpret_cast<WPARAM>(main), MAKELPARAM(HTCAPTION, WM_MOUSEMOVE));
            caption = Shape(GetCursor());
        }));
        SelectAndDoubleClick("超级列表框_目录", 0);
        EXPECT_EQ(looks.Done(), 1u);
    }
    EXPECT_EQ(caption, "arrow");
}

}  // namespace
