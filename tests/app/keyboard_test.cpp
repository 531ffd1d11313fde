// The reader driven from the keyboard with real key events (SendInput), as
// users drive a dialog: Enter in the search box searches as 搜索 does, Enter
// on a list's selected row does what a double-click on it does, Tab and
// Shift+Tab walk the tab stops of the page shown in form order, Ctrl+Tab and
// Ctrl+Shift+Tab turn the page; and all of it also while a fetch pumps the
// window's messages.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/handler_watch.h"
#include "tests/app/program_threads.h"
#include "tests/app/queued_actions.h"
#include "tests/app/reader_in_front.h"

namespace {

class KeyboardTest : public ReaderInFrontTest {
protected:
    // Presses the keys with the focus where it is now.
    bool Press(std::initializer_list<WORD> keys) { return PressChord(keys, GetFocus()); }

    // Focus on the control, as test setup.
    bool FocusOn(const char* name) {
        SetFocus(Handle(name));
        return PumpUntil([&] { return GetFocus() == Handle(name); }, 5000);
    }

    // The name of the control that has the focus ("" for none of them).
    std::string Focused() const {
        HWND focus = GetFocus();
        for (const char* name : {"编辑框3", "按钮1", "超级列表框_分类", "超级列表框_类别", "超级列表框_目录", "编辑框2",
                                 "选择夹1"}) {
            if (Handle(name) == focus) return name;
        }
        return "";
    }

    // Pumps until the focus is on that control; the focused one's name.
    std::string FocusAfterKeys(const char* expected) {
        PumpUntil([&] { return Focused() == expected; }, 5000);
        return Focused();
    }

    bool WorkersEnded() { return PumpUntil([] { return RuntimeThreadsRunning() == 0; }); }
};

TEST_F(KeyboardTest, SearchIsTheDefaultButton) {
    HWND button = Handle("按钮1");
    EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    LRESULT id = SendMessageA(main, DM_GETDEFID, 0, 0);
    EXPECT_EQ(HIWORD(id), DC_HASDEFID);
    EXPECT_EQ(LOWORD(id), GetDlgCtrlID(button));
}

TEST_F(KeyboardTest, EnterInTheSearchBoxSearchesAsTheButtonDoes) {
    SetWindowTextA(Handle("编辑框3"), "青");
    ClickSearch();
    const std::vector<Row> clicked = Rows("超级列表框_类别");
    ASSERT_EQ(clicked.size(), 5u);
    ListViewDeleteAllRows(Find("超级列表框_类别"));

    ASSERT_TRUE(FocusOn("编辑框3"));
    ASSERT_TRUE(Press({VK_RETURN}));
    EXPECT_TRUE(PumpUntil([&] { return Rows("超级列表框_类别") == clicked; }, 10000));
    // The key went to no one else: the box keeps its text and the focus.
    char text[16] = {};
    GetWindowTextA(Handle("编辑框3"), text, sizeof(text));
    EXPECT_STREQ(text, "青");
    EXPECT_EQ(Focused(), "编辑框3");
}

// Enter on the selected row of each list: the flow of a double-click on that
// row, with the same result; without a selection nothing happens.
TEST_F(KeyboardTest, EnterOnARowDoesWhatADoubleClickOnItDoes) {
    struct Case {
        const char* list;
        int page;
        int row;
        std::function<void()> setUp;          // before each of the two ways
        std::function<std::string()> result;  // what the flow left, "" for nothing
    };
    auto novelRows = [this] {
        std::string rows;
        for (const Row& row : Rows("超级列表框_类别")) rows += row.first + "\n";
        return rows;
    };
    auto chapterRows = [this] {
        WorkersEnded();
        std::string rows;
        for (const Row& row : Rows("超级列表框_目录")) rows += row.first + " " + row.second + "\n";
        return rows;
    };
    const Case cases[] = {
        {"超级列表框_分类", 0, 1, [this] { ListViewDeleteAllRows(Find("超级列表框_类别")); },
         novelRows},
        {"超级列表框_类别", 0, 2,
         [this] {
             SelectAndDoubleClick("超级列表框_分类", 0);
             ListViewDeleteAllRows(Find("超级列表框_目录"));
             TabSelectPage(Find("选择夹1"), 0);
         },
         chapterRows},
        {"超级列表框_目录", 1, 1,
         [this] {
             SetRows("超级列表框_目录", {{"第一章", Stress("chapter/3-1-of-5.html")},
                                          {"第二章", Stress("chapter/3-2-of-5.html")}});
             SetWindowTextA(Handle("编辑框2"), "");
             TabSelectPage(Find("选择夹1"), 1);
         },
         [this] { return EditGetText(Find("编辑框2")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        c.setUp();
        SelectAndDoubleClick(c.list, c.row);
        const std::string clicked = c.result();
        ASSERT_NE(clicked, "");

        c.setUp();
        ASSERT_EQ(CurrentPage(), c.page);
        ASSERT_TRUE(FocusOn(c.list));
        Select(c.list, -1);
        ASSERT_TRUE(Press({VK_RETURN}));
        ASSERT_TRUE(PumpUntilKeysTaken());
        EXPECT_EQ(c.result(), "") << "Enter without a selected row ran the flow";

        Select(c.list, c.row);
        ASSERT_TRUE(Press({VK_RETURN}));
        EXPECT_TRUE(PumpUntil([&] { return c.result() == clicked; }, 10000)) << c.result();
    }
}

// Enter held down: the keyboard repeats WM_KEYDOWN with lParam bit 30 set
// (the key was down already). The press runs the event once; the repeats,
// which would each run it again nested in the fetch of the one before, are
// ignored: on a chapter row and in the search box.
TEST_F(KeyboardTest, HeldEnterRunsTheEventOnceNotOncePerRepeat) {
    constexpr LPARAM kPress = 1;
    constexpr LPARAM kRepeat = 1 | (1 << 30);
    const std::vector<Row> chapters = {{"第一章", Stress("chapter/3-1-of-5.html")},
                                       {"第二章", Stress("chapter/3-2-of-5.html")}};
    SetRows("超级列表框_目录", chapters);
    SetWindowTextA(Handle("编辑框2"), "");
    SelectAndDoubleClick("超级列表框_目录", 0);
    const Text oneChapter = EditGetText(Find("编辑框2"));
    ASSERT_FALSE(oneChapter.empty());
    SetWindowTextA(Handle("编辑框2"), "");
    Select("超级列表框_目录", 0);

    SetWindowTextA(Handle("编辑框3"), "青");
    int searches = 0;
    HandlerWatch watch(Handle("选择夹1"), {Handle("超级列表框_目录")}, Handle("按钮1"), [&](HWND control) {
        if (control == Handle("按钮1")) ++searches;
    });
    ASSERT_TRUE(watch.IsWatching());

    for (const char* target : {"超级列表框_目录", "编辑框3"}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(PostMessageA(Handle(target), WM_KEYDOWN, VK_RETURN, kPress));
        for (int i = 0; i < 6; ++i) ASSERT_TRUE(PostMessageA(Handle(target), WM_KEYDOWN, VK_RETURN, kRepeat));
        ASSERT_TRUE(PostMessageA(Handle(target), WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001u)));
        // Every key is handled before an action queued now.
        bool drained = false;
        QueuedActions queued;
        queued.Post([&] { drained = true; });
        ASSERT_TRUE(PumpUntil([&] { return drained; }));
    }
    EXPECT_EQ(EditGetText(Find("编辑框2")), oneChapter);
    EXPECT_EQ(searches, 1);
}

// Tab and Shift+Tab go round the tab stops of the page shown, in form order.
TEST_F(KeyboardTest, TabWalksTheTabStopsOfThePageShownInFormOrder) {
    struct Case {
        int page;
        std::vector<const char*> order;
    };
    const Case cases[] = {
        {0, {"编辑框3", "按钮1", "超级列表框_分类", "超级列表框_类别"}},
        {1, {"超级列表框_目录", "编辑框2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        ASSERT_TRUE(TabSelectPage(Find("选择夹1"), c.page));
        ASSERT_TRUE(FocusOn(c.order[0]));
        const std::size_t n = c.order.size();
        for (std::size_t i = 1; i <= n; ++i) {
            ASSERT_TRUE(Press({VK_TAB}));
            EXPECT_EQ(FocusAfterKeys(c.order[i % n]), c.order[i % n]);
        }
        for (std::size_t i = n; i > 0; --i) {
            ASSERT_TRUE(Press({VK_SHIFT, VK_TAB}));
            EXPECT_EQ(FocusAfterKeys(c.order[(i - 1) % n]), c.order[(i - 1) % n]);
        }
        EXPECT_EQ(CurrentPage(), c.page);
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the page, going round, and the focus
// goes to the first tab stop of the page turned to.
TEST_F(KeyboardTest, CtrlTabTurnsThePage) {
    ASSERT_TRUE(FocusOn("超级列表框_类别"));
    ASSERT_TRUE(Press({VK_CONTROL, VK_TAB}));
    EXPECT_EQ(FocusAfterKeys("超级列表框_目录"), "超级列表框_目录");
    EXPECT_EQ(CurrentPage(), 1);
    EXPECT_TRUE(IsWindowVisible(Handle("编辑框2")));
    EXPECT_FALSE(IsWindowVisible(Handle("编辑框3")));

    ASSERT_TRUE(Press({VK_CONTROL, VK_TAB}));
    EXPECT_EQ(FocusAfterKeys("编辑框3"), "编辑框3");
    EXPECT_EQ(CurrentPage(), 0);

    ASSERT_TRUE(Press({VK_CONTROL, VK_SHIFT, VK_TAB}));
    EXPECT_EQ(FocusAfterKeys("超级列表框_目录"), "超级列表框_目录");
    EXPECT_EQ(CurrentPage(), 1);
    ASSERT_TRUE(Press({VK_CONTROL, VK_SHIFT, VK_TAB}));
    EXPECT_EQ(FocusAfterKeys("编辑框3"), "编辑框3");
    EXPECT_EQ(CurrentPage(), 0);
}

// While a category's page is held at the site, another thread presses
// Enter in the search box, then lets the page come: the fetch's pump takes
// the key, and the search runs nested in the category flow and, begun
// later, owns the novel list. Then Tab, also from inside a fetch.
TEST_F(KeyboardTest, KeysWorkWhileAFetchPumps) {
    const std::string gate = NewGate();
    SetRows("超级列表框_分类", {{"甲类", Stress("sort/1.html?gate=" + gate)}});
    SetWindowTextA(Handle("编辑框3"), "青");
    ClickSearch();
    const std::vector<Row> searched = Rows("超级列表框_类别");
    ASSERT_EQ(searched.size(), 5u);
    ListViewDeleteAllRows(Find("超级列表框_类别"));
    ASSERT_TRUE(FocusOn("编辑框3"));
    ASSERT_TRUE(TakeForeground());

    const DWORD windowThread = GetCurrentThreadId();
    HWND box = Handle("编辑框3");
    std::atomic<bool> sent{false};
    std::thread user([&] {
        // Only once the fetch waits, and only into the box of this window.
        for (DWORD start = GetTickCount(); GetTickCount() - start < 10000; Sleep(10)) {
            GUITHREADINFO info{};
            info.cbSize = sizeof(info);
            if (HeldAtGate(gate) == 1 && GetForegroundWindow() == main &&
                GetGUIThreadInfo(windowThread, &info) && info.hwndFocus == box) {
                sent = real_input::Press({VK_RETURN, VK_TAB});
                break;
            }
        }
        OpenGate(gate);
    });
    int deepest = 0;
    {
        HandlerWatch watch(Handle("选择夹1"), {Handle("超级列表框_分类"), Handle("超级列表框_类别"),
                                                Handle("超级列表框_目录")},
                           Handle("按钮1"));
        ASSERT_TRUE(watch.IsWatching());
        // Not selected by the mouse: the focus stays in the box.
        Select("超级列表框_分类", 0);
        DoubleClick("超级列表框_分类");
        deepest = watch.Deepest();
    }
    user.join();
    ASSERT_TRUE(sent) << "the fetch never waited with the box focused in front";
    EXPECT_EQ(deepest, 2) << "the search did not run inside the category's fetch";
    EXPECT_TRUE(PumpUntil([&] { return Rows("超级列表框_类别") == searched; }, 10000));
    EXPECT_EQ(FocusAfterKeys("按钮1"), "按钮1");
}

}  // namespace
