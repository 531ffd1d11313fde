// ReaderWindow built against the test site, looked at as the user sees it:
// its window, its controls and the categories it lists when it opens.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <richedit.h>

#include <memory>
#include <string>
#include <vector>

#include "app/reader_window.h"
#include "runtime/control_services.h"
#include "runtime/event_pump.h"
#include "runtime/window_runtime.h"
#include "tests/support/test_site.h"
#include "tests/support/window_text.h"
#include "tests/runtime/pump_until.h"

namespace {

// Fixture for one ReaderWindow at a time, each test opening it on a site of its own choice through
// Open; the runtime is started once for the whole suite, not for each test.
class ReaderWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartRuntime(); }

    // Builds the reader on a catalogue rooted at siteRoot; a failed Load ends the calling test at
    // once, since ASSERT_TRUE returns from this helper and gtest treats the failure as fatal.
    void Open(const Text& siteRoot) {
        reader = std::make_unique<ReaderWindow>(SiteCatalogue{siteRoot});
        ASSERT_TRUE(reader->Load());
        PumpFor(200);  // the filled list gets its redraw back
    }
    // The reader is destroyed before DropQuitMessage runs, so that call sees the queue as the
    // window's destruction left it, and the next test starts with no reader.
    void TearDown() override {
        reader.reset();
        DropQuitMessage();
    }

    // Looks a control up by its form name; both helpers need a reader that Open has already built.
    HWND Handle(const char* name) const { return reader->Find(name).Handle(); }
    // IsWindowVisible is nonzero only when the control and every parent up to the top-level window
    // carry WS_VISIBLE, so a control on a tab page that is not current counts as hidden.
    bool Shown(const char* name) const { return IsWindowVisible(Handle(name)) != FALSE; }

    std::unique_ptr<ReaderWindow> reader;
};

// One row of the category list: column 0 holds the shown name, column 1 the link.
struct CategoryRow {
    Text name;
    Text link;
};

// Reads every row of 超级列表框_分类 in list order, so a test compares order and duplicates as well as
// contents.
std::vector<CategoryRow> CategoryRows(const ReaderWindow& reader) {
    Control list = reader.Find("超级列表框_分类");
    std::vector<CategoryRow> rows;
    for (int row = 0; row < ListViewRowCount(list); ++row) {
        rows.push_back({ListViewGetCellText(list, row, 0), ListViewGetCellText(list, row, 1)});
    }
    return rows;
}

// The site root is opened with a trailing slash, but links are expected as base without it plus
// "/sort/N.html", so each joined link has exactly one slash, e.g. base + "/sort/1.html".
TEST_F(ReaderWindowTest, ListsEveryCategoryLinkOfTheRootPageInPageOrder) {
    Open(TestSiteAddress("fixture/categories/"));
    const Text base = TestSiteAddress("fixture/categories");
    // Duplicates stay, capitals match, names keep entities and spaces, and
    // the link ends in ".html" even where the page had "_html".
    const std::vector<CategoryRow> expected = {
        {"玄幻魔法", base + "/sort/1.html"},
        {"武侠修真", base + "/sort/2.html"},
        {"武侠修真", base + "/sort/2.html"},
        {"都市言情", base + "/sort/3.html"},
        {"历史&amp;军事 · 架空 ", base + "/sort/4.html"},
        {"网游竞技", base + "/sort/5.html"},
    };
    std::vector<CategoryRow> rows = CategoryRows(*reader);
    // Stops before the loop when the counts differ, so rows[i] and expected[i] are never read past
    // either end.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Tags each failure with its row index, since several rows share the same name.
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].link, expected[i].link);
    }
    // Nothing else was filled, and the first page is the current one.
    EXPECT_EQ(TabCurrentPage(reader->Find("选择夹1")), 0);
    // The other two lists, both edit boxes and 透明标签3 are checked empty: opening fills only the
    // category list.
    EXPECT_EQ(ListViewRowCount(reader->Find("超级列表框_类别")), 0);
    EXPECT_EQ(ListViewRowCount(reader->Find("超级列表框_目录")), 0);
    EXPECT_EQ(EditGetText(reader->Find("编辑框2")), "");
    EXPECT_EQ(EditGetText(reader->Find("编辑框3")), "");
    EXPECT_EQ(LabelGetText(reader->Find("透明标签3")), "");
    // Visible because page 0, which holds the category list, is current.
    EXPECT_TRUE(Shown("超级列表框_分类"));
}

// The reader's own top-level handle, to be skipped, and every other visible top-level window of
// this process that the enumeration finds.
struct VisibleWindowSearch {
    HWND reader;
    std::vector<HWND> others;
};

// EnumWindows visits top-level windows only; a window is kept when it belongs to this process, is
// visible and is not the reader's.
BOOL CALLBACK CollectOtherVisibleWindows(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<VisibleWindowSearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(hwnd) && hwnd != search->reader) {
        search->others.push_back(hwnd);
    }
    // Returning TRUE keeps the enumeration going, so every top-level window is looked at.
    return TRUE;
}

TEST_F(ReaderWindowTest, UnreachableSiteOpensTheWindowWithAnEmptyListAndNoMessage) {
    Open(DeadSiteAddress());
    EXPECT_TRUE(reader->GetWindow().IsOpen());
    EXPECT_EQ(ListViewRowCount(reader->Find("超级列表框_分类")), 0);
    // No message box or any other window: the reader's is the only visible
    // top-level window of the process.
    VisibleWindowSearch search{reader->GetWindow().Handle(), {}};
    // The search is passed through LPARAM and cast back in the callback; it outlives the call,
    // since EnumWindows returns only after the last callback.
    EnumWindows(CollectOtherVisibleWindows, reinterpret_cast<LPARAM>(&search));
    EXPECT_TRUE(search.others.empty());
    // Also checks the reader itself is visible, so an empty list of others cannot come from the
    // window being hidden.
    EXPECT_TRUE(IsWindowVisible(search.reader));
}

TEST_F(ReaderWindowTest, WindowIsAFixedCentredFrameWithTheTabControlAsItsOnlyChild) {
    Open(TestSiteAddress("fixture/categories/"));
    HWND window = reader->GetWindow().Handle();
    RECT outer{};
    GetWindowRect(window, &outer);
    // GetWindowRect measures the outer frame, caption and borders included.
    EXPECT_EQ(outer.right - outer.left, 573);
    EXPECT_EQ(outer.bottom - outer.top, 489);
    // Centred with integer division: on a 1920-pixel-wide screen, (1920 - 573) / 2 = 673.
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 573) / 2);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 489) / 2);

    LONG style = GetWindowLongA(window, GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    // Neither a maximize box nor a sizing border, so the size checked above cannot be changed by
    // the user.
    EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0);

    EXPECT_EQ(WindowText(window), "青禾小说阅读器  青禾书坊 · qinghe.example");

    HWND tab = Handle("选择夹1");
    // GW_CHILD gives the first child in Z order and GW_HWNDNEXT after it gives nullptr, so the tab
    // control is the window's only child.
    EXPECT_EQ(GetWindow(window, GW_CHILD), tab);
    EXPECT_EQ(GetWindow(tab, GW_HWNDNEXT), nullptr);
    RECT tabRect{};
    GetWindowRect(tab, &tabRect);
    // With a null source, MapWindowPoints turns the rectangle's two screen corners into the
    // window's client coordinates.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&tabRect), 2);
    EXPECT_EQ(tabRect.left, 1);
    EXPECT_EQ(tabRect.top, 1);
    EXPECT_EQ(tabRect.right - tabRect.left, 566);
    EXPECT_EQ(tabRect.bottom - tabRect.top, 461);
    // Exactly two pages, whose captions follow.
    EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(TabCaption(tab, 0), "小说分类");
    EXPECT_EQ(TabCaption(tab, 1), "在线阅读");
}

TEST_F(ReaderWindowTest, ControlsSitOnTheirPagesAndOnlyTheCurrentPageShows) {
    Open(TestSiteAddress("fixture/categories/"));
    struct Placement {
        const char* name;
        int page;
        // visible false marks a control that stays hidden even while its page is current.
        RECT rect;  // left, top, right, bottom in the tab control
        bool visible;
    };
    const Placement placements[] = {
        {"透明标签2", 0, {6, 25, 110, 57}, true},     {"编辑框3", 0, {113, 28, 332, 57}, true},
        {"按钮1", 0, {333, 27, 406, 56}, true},       {"透明标签4", 0, {409, 28, 560, 395}, true},
        {"超级列表框_分类", 0, {2, 66, 109, 457}, true}, {"超级列表框_类别", 0, {111, 66, 404, 457}, true},
        {"透明标签3", 0, {283, 2, 523, 21}, false},    {"超级列表框_目录", 1, {3, 23, 178, 456}, true},
        {"编辑框2", 1, {181, 23, 561, 456}, true},
    };
    HWND tab = Handle("选择夹1");
    Control tabControl = reader->Find("选择夹1");
    // Pages 0, 1 and back to 0, so leaving a page and coming back to it are both checked.
    for (int current : {0, 1, 0}) {
        TabSelectPage(tabControl, current);
        // Lets the messages of the page switch be handled before visibility is read.
        PumpFor(100);
        for (const Placement& p : placements) {
            SCOPED_TRACE(std::string(p.name) + " with page " + std::to_string(current));
            HWND hwnd = Handle(p.name);
            ASSERT_NE(hwnd, nullptr);
            // Each control's parent is the tab control itself, which is why every rectangle is
            // mapped into the tab's client coordinates.
            EXPECT_EQ(GetParent(hwnd), tab);
            RECT rect{};
            GetWindowRect(hwnd, &rect);
            MapWindowPoints(nullptr, tab, reinterpret_cast<POINT*>(&rect), 2);
            EXPECT_TRUE(EqualRect(&rect, &p.rect));
            // Shown only when the control is meant to be visible and its page is the current one.
            EXPECT_EQ(Shown(p.name), p.visible && p.page == current);
        }
    }
}

TEST_F(ReaderWindowTest, ListViewsHaveTheirColumnsAndStyles) {
    Open(TestSiteAddress("fixture/categories/"));
    struct Column {
        const char* list;
        int index;
        const char* title;
        int width;
    };
    // Width 0 hides a link column; the category list's link column keeps a width of 1.
    const Column columns[] = {
        {"超级列表框_分类", 0, "分类", 100},         {"超级列表框_分类", 1, "链接", 1},
        {"超级列表框_类别", 0, "作品链接", 0},       {"超级列表框_类别", 1, "图片链接", 0},
        {"超级列表框_类别", 2, "作品名称（全）", 160}, {"超级列表框_类别", 3, "作者", 110},
        {"超级列表框_目录", 0, "目录", 150},         {"超级列表框_目录", 1, "链接", 0},
    };
    for (const Column& c : columns) {
        SCOPED_TRACE(std::string(c.list) + " column " + std::to_string(c.index));
        const ColumnHeading column = ListColumn(Handle(c.list), c.index);
        EXPECT_EQ(column.title, c.title);
        EXPECT_EQ(column.width, c.width);
    }
    struct Style {
        const char* list;
        int columnCount;
        bool gridLines;
        bool clickableHeader;
    };
    const Style styles[] = {
        {"超级列表框_分类", 2, true, false},
        {"超级列表框_类别", 4, false, false},
        {"超级列表框_目录", 2, false, true},
    };
    for (const Style& s : styles) {
        SCOPED_TRACE(s.list);
        HWND list = Handle(s.list);
        // The list view's header control holds the columns, so its item count is the list's column
        // count.
        HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
        EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), s.columnCount);
        LONG style = GetWindowLongA(list, GWL_STYLE);
        // LVS_TYPEMASK isolates the view bits, which must be report view.
        EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
        EXPECT_TRUE(style & LVS_SINGLESEL);
        // Only 超级列表框_目录 lacks LVS_NOSORTHEADER, so only its column headers act as buttons.
        EXPECT_EQ((style & LVS_NOSORTHEADER) == 0, s.clickableHeader);
        // Extended list-view styles are not part of GWL_STYLE and have to be read with
        // LVM_GETEXTENDEDLISTVIEWSTYLE.
        DWORD extended = static_cast<DWORD>(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
        EXPECT_TRUE(extended & LVS_EX_FULLROWSELECT);
        EXPECT_EQ((extended & LVS_EX_GRIDLINES) != 0, s.gridLines);
        EXPECT_EQ(extended & LVS_EX_CHECKBOXES, 0u);
    }
}

TEST_F(ReaderWindowTest, TextsFontsAndEditBoxesAreAsTheFormSays) {
    Open(TestSiteAddress("fixture/categories/"));
    EXPECT_EQ(WindowText(Handle("透明标签2")), "输入要搜索的小说:");
    EXPECT_EQ(WindowText(Handle("按钮1")), "搜索");

    // Seven paragraphs, a blank line between each two and none at the end.
    Text statement = LabelGetText(reader->Find("透明标签4"));
    // Splitting on a blank line gives seven pieces only if there is no trailing blank line; that
    // also makes the statement non-empty, so substr(size() - 1) below is in range.
    std::vector<Text> paragraphs = SplitText(statement, "\r\n\r\n");
    ASSERT_EQ(paragraphs.size(), 7u);
    EXPECT_EQ(paragraphs[0], "[软件声明]");
    EXPECT_EQ(paragraphs[2],
              "※软件内资源来自于互联网,我只是为了更多人方便使用，做了一个简单的整合,如果侵犯某些公司利益,请联系我删除。");
    EXPECT_EQ(paragraphs[3], "※软件只供娱乐以及技术交流,请于下载24小时之后自行删除。");
    // Paragraphs 1 to 6 begin with ※; paragraph 0 is the heading.
    for (std::size_t i = 1; i < paragraphs.size(); ++i) EXPECT_TRUE(StartsWithText(paragraphs[i], "※")) << i;
    EXPECT_NE(statement.substr(statement.size() - 1), "\n");
    // The label shows what it holds.
    EXPECT_EQ(WindowText(Handle("透明标签4")), statement);

    struct FontCase {
        const char* control;
        int height;  // 0: the default GUI font
    };
    const FontCase fonts[] = {{"编辑框2", 16}, {"透明标签4", 14}, {"编辑框3", 0},
                              {"超级列表框_分类", 0}, {"按钮1", 0}, {"透明标签2", 0}};
    const auto stockFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTW stock{};
    ASSERT_TRUE(GetObjectW(stockFont, sizeof stock, &stock));
    // A screen DC to select each font into for the glyph check; it is released after the loop.
    HDC screen = GetDC(nullptr);
    for (const FontCase& f : fonts) {
        SCOPED_TRACE(f.control);
        auto font = reinterpret_cast<HFONT>(SendMessageW(Handle(f.control), WM_GETFONT, 0, 0));
        LOGFONTW logFont{};
        ASSERT_TRUE(GetObjectW(font, sizeof logFont, &logFont));
        EXPECT_EQ(logFont.lfCharSet, GB2312_CHARSET);
        // Every face the system picks for it has the characters.
        HGDIOBJ old = SelectObject(screen, font);
        WORD glyphs[6] = {};
        // With GGI_MARK_NONEXISTING_GLYPHS, a character that the selected font lacks gets the
        // index 0xFFFF, which the loop below rejects.
        ASSERT_EQ(GetGlyphIndicesW(screen, L"分类搜索小说", 6, glyphs, GGI_MARK_NONEXISTING_GLYPHS), 6u);
        // The DC's previous font is put back before the next control's font is selected.
        SelectObject(screen, old);
        for (WORD glyph : glyphs) EXPECT_NE(glyph, 0xFFFF);
        if (f.height == 0) {
            // The system's GUI font in the Chinese character set: where that
            // font is a Chinese one, the font itself.
            EXPECT_EQ(logFont.lfHeight, stock.lfHeight);
            EXPECT_STREQ(logFont.lfFaceName, stock.lfFaceName);
            // Only when the stock font is itself GB2312 must the control share its very handle;
            // otherwise a font with the same face and height is enough.
            if (stock.lfCharSet == GB2312_CHARSET) {
                EXPECT_EQ(font, stockFont);
            }
            continue;
        }
        // A negative lfHeight gives the character height, so the absolute value is compared; 400
        // is the normal weight.
        EXPECT_EQ(std::abs(logFont.lfHeight), f.height);
        EXPECT_EQ(logFont.lfWeight, 400);
    }
    ReleaseDC(nullptr, screen);

    LONG chapterStyle = GetWindowLongA(Handle("编辑框2"), GWL_STYLE);
    EXPECT_EQ(chapterStyle & (ES_MULTILINE | ES_READONLY), ES_MULTILINE | ES_READONLY);
    EXPECT_EQ(chapterStyle & (WS_HSCROLL | ES_AUTOHSCROLL), 0);  // long lines wrap
    LONG searchStyle = GetWindowLongA(Handle("编辑框3"), GWL_STYLE);
    EXPECT_EQ(searchStyle & (ES_MULTILINE | ES_READONLY), 0);
    for (const char* edit : {"编辑框2", "编辑框3"}) {
        SCOPED_TRACE(edit);
        // Both edit boxes must accept more than 0x10000 (65,536) characters.
        EXPECT_GT(static_cast<DWORD>(SendMessageA(Handle(edit), EM_GETLIMITTEXT, 0, 0)), 0x10000u);
    }
}

// 编辑框2 as a multi-line edit with a vertical scroll bar shows itself: the
// bar is always there, greyed while the text fits, and lines wrap left of
// it, each character inside the client area.
TEST_F(ReaderWindowTest, ChapterBoxKeepsItsScrollBarAndWrapsItsLinesLeftOfIt) {
    Open(TestSiteAddress("fixture/categories/"));
    // Page 1 holds the chapter box, so it is made current before anything is measured.
    ASSERT_TRUE(TabSelectPage(reader->Find("选择夹1"), 1));
    HWND box = Handle("编辑框2");
    Control chapterBox = reader->Find("编辑框2");
    // Characters of one width, so that a line's end is its last one's left
    // edge plus that width.
    Text longLine;
    // 150 copies of one character, far more than one line of the box holds.
    for (int i = 0; i < 150; ++i) longLine += "汉";
    Text manyLines;
    // 60 short numbered lines, more than the box can show at once.
    for (int i = 0; i < 60; ++i) manyLines += "第" + std::to_string(i) + "行\r\n";
    struct Case {
        const char* what;
        Text appended;
        bool fits;
    };
    // Each case appends to what the earlier ones left, so "a long line" also holds the short text
    // and the last case holds everything.
    const Case cases[] = {
        {"empty", "", true},
        {"a short text", "短短一行\r\n", true},
        {"a long line", longLine + "\r\n", true},
        {"more lines than fit", manyLines + longLine, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.appended.empty()) EditAppendText(chapterBox, c.appended);
        // Lets the box handle the appended text before its scroll bar and layout are read.
        ProcessPendingEvents();

        EXPECT_NE(GetWindowLongA(box, GWL_STYLE) & WS_VSCROLL, 0);
        SCROLLBARINFO bar{};
        bar.cbSize = sizeof bar;
        // rgstate[0] describes the bar as a whole, rgstate[1] its up arrow and rgstate[5] its down
        // arrow.
        ASSERT_TRUE(GetScrollBarInfo(box, OBJID_VSCROLL, &bar));
        EXPECT_EQ(bar.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN), 0u);
        // Greyed while the text fits: neither arrow can be used.
        const DWORD up = bar.rgstate[1] & STATE_SYSTEM_UNAVAILABLE, down = bar.rgstate[5] & STATE_SYSTEM_UNAVAILABLE;
        EXPECT_EQ(up != 0 && down != 0, c.fits);
        // The bar takes its width from the client area.
        RECT window{}, client{};
        GetWindowRect(box, &window);
        GetClientRect(box, &client);
        // The client area is at most the outer width less two edges and one scroll bar width.
        EXPECT_LE(client.right,
                  window.right - window.left - 2 * GetSystemMetrics(SM_CXEDGE) - GetSystemMetrics(SM_CXVSCROLL));
        // The bar's left edge, measured from the window's left, lies at or right of the client
        // area's right edge.
        EXPECT_GE(bar.rcScrollBar.left - window.left, client.right);

        // Every line of the box ends inside the client area.
        int lines = static_cast<int>(SendMessageW(box, EM_GETLINECOUNT, 0, 0));
        POINTL first{}, second{};
        int wrapped = 0;
        for (int line = 0; line < lines; ++line) {
            int start = static_cast<int>(SendMessageW(box, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
            // EM_LINELENGTH takes a character index, not a line number, hence start.
            int length = static_cast<int>(SendMessageW(box, EM_LINELENGTH, static_cast<WPARAM>(start), 0));
            // At least two characters are needed to measure the width of one.
            if (length < 2) continue;
            SendMessageW(box, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), start);
            SendMessageW(box, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&second), start + 1);
            const LONG width = second.x - first.x;
            POINTL last{};
            SendMessageW(box, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&last), start + length - 1);
            // The last character's right edge is its left edge plus the measured width, and it
            // must not pass the client area's right edge.
            EXPECT_LE(last.x + width, client.right) << "line " << line;
            // A full line of the long one: wrapped near the right edge, not
            // somewhere short of it.
            if (last.x + 3 * width > client.right) ++wrapped;
        }
        // Only the cases that append at least the long line's size must show three or more such
        // full lines.
        if (c.appended.size() >= longLine.size()) {
            EXPECT_GE(wrapped, 3);
        }
    }
}

}  // namespace
