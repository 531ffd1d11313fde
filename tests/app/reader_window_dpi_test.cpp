// ReaderWindow on a screen of another DPI. Run by scripts/bench-dpi on a Wine
// prefix of its own whose system DPI is QH_BENCH_DPI (96, 120, 144, 192):
// every place, size, column width and font height of the form is scaled by
// dpi/96 (to the nearest pixel, ±1), the default GUI font is the system's
// one scaled, the client area is the 96-DPI one scaled, and the window stays
// centred. A WM_DPICHANGED lays the open window out again at the new DPI,
// moving and re-fonting its controls without losing what they hold, and
// back again to exactly the first layout.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/reader_form.h"
#include "app/reader_window.h"
#include "runtime/control_services.h"
#include "runtime/window_runtime.h"
#include "tests/runtime/pump_until.h"
#include "tests/support/bench_dpi.h"
#include "tests/support/test_site.h"

namespace {

using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using DpiForWindow = UINT(WINAPI*)(HWND);

template <typename Function>
Function User32(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

// The frame of the reader's window at dpi, as the system gives it.
RECT FrameAt(HWND window, int dpi) {
    RECT frame{0, 0, 0, 0};
    auto adjust = User32<AdjustForDpi>("AdjustWindowRectExForDpi");
    EXPECT_NE(adjust, nullptr);
    if (adjust) {
        adjust(&frame, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
               static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)), static_cast<UINT>(dpi));
    }
    return frame;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The form's client area at 96 DPI: its outer size less the 96-DPI frame.
SIZE FormClientSize(HWND window) {
    WindowForm form = MakeReaderWindowForm();
    RECT frame = FrameAt(window, 96);
    return {form.width - Width(frame), form.height - Height(frame)};
}

RECT RectIn(HWND hwnd, HWND parent) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void ExpectNear(const RECT& actual, int x, int y, int width, int height, int dpi) {
    EXPECT_NEAR(actual.left, Scaled(x, dpi), 1);
    EXPECT_NEAR(actual.top, Scaled(y, dpi), 1);
    EXPECT_NEAR(Width(actual), Scaled(width, dpi), 1);
    EXPECT_NEAR(Height(actual), Scaled(height, dpi), 1);
}

LOGFONTA FontOf(HWND hwnd) {
    LOGFONTA font{};
    auto handle = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
    EXPECT_NE(handle, nullptr);
    EXPECT_TRUE(GetObjectA(handle, sizeof font, &font));
    return font;
}

int ColumnWidth(HWND list, int column) {
    return static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

// Everything a layout gives, for comparing two of them.
struct Layout {
    std::vector<RECT> controls;  // tab first, then the form's controls
    std::vector<int> columns;
    std::vector<LONG> fontHeights;
    bool operator==(const Layout& other) const {
        if (columns != other.columns || fontHeights != other.fontHeights) return false;
        if (controls.size() != other.controls.size()) return false;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (!EqualRect(&controls[i], &other.controls[i])) return false;
        }
        return true;
    }
};

class ReaderWindowDpiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartRuntime(); }

    void SetUp() override {
        dpi = BenchDpi();
        ASSERT_GT(dpi, 0) << "run by scripts/bench-dpi, which sets QH_BENCH_DPI";
        // The prefix really is at that DPI, or nothing below means anything.
        ASSERT_EQ(SystemDpi(), dpi);
        reader = std::make_unique<ReaderWindow>(SiteCatalogue{TestSiteAddress("fixture/categories/")});
        ASSERT_TRUE(reader->Load());
        window = reader->GetWindow().Handle();
        ASSERT_TRUE(PumpUntil([&] { return ListViewRowCount(reader->Find("超级列表框_分类")) > 0; }));
    }
    void TearDown() override {
        reader.reset();
        DropQuitMessage();
    }

    HWND Handle(const Text& name) const { return reader->Find(name).Handle(); }

    // Places, sizes, columns and fonts of every control against the form
    // at layoutDpi; systemDpi is the DPI the stock GUI font was made for.
    void ExpectFormLaidOutAt(int layoutDpi) {
        const int systemDpi = SystemDpi();
        WindowForm form = MakeReaderWindowForm();
        HWND tab = Handle(form.tab.name);
        {
            SCOPED_TRACE(form.tab.name);
            ExpectNear(RectIn(tab, window), form.tab.x, form.tab.y, form.tab.width, form.tab.height, layoutDpi);
        }
        LOGFONTA stock{};
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock);
        std::vector<std::pair<Text, ControlFont>> fonted = {{form.tab.name, form.tab.font}};
        for (const ControlForm& control : form.controls) {
            SCOPED_TRACE(control.name);
            HWND hwnd = Handle(control.name);
            ASSERT_NE(hwnd, nullptr);
            EXPECT_EQ(GetParent(hwnd), tab);
            ExpectNear(RectIn(hwnd, tab), control.x, control.y, control.width, control.height, layoutDpi);
            for (std::size_t column = 0; column < control.columns.size(); ++column) {
                EXPECT_NEAR(ColumnWidth(hwnd, static_cast<int>(column)),
                            Scaled(control.columns[column].width, layoutDpi), 1)
                    << "column " << column;
            }
            fonted.emplace_back(control.name, control.font);
        }
        for (const auto& [name, font] : fonted) {
            SCOPED_TRACE(name + " font");
            HWND hwnd = Handle(name);
            LOGFONTA actual = FontOf(hwnd);
            if (font.height != 0) {
                EXPECT_NEAR(std::abs(actual.lfHeight), Scaled(font.height, layoutDpi), 1);
                EXPECT_EQ(actual.lfCharSet, font.charset);
                continue;
            }
            // The system's GUI font, scaled from the DPI it was made for:
            // at that DPI the stock font itself.
            EXPECT_EQ(actual.lfHeight, MulDiv(stock.lfHeight, layoutDpi, systemDpi));
            EXPECT_STREQ(actual.lfFaceName, stock.lfFaceName);
            if (layoutDpi == systemDpi) {
                EXPECT_EQ(SendMessageA(hwnd, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));
            }
        }
        // The chapter box draws its text in its font: its characters are as
        // tall as the font says (in points at the screen's DPI).
        CHARFORMATW format{};
        format.cbSize = sizeof format;
        SendMessageW(Handle("编辑框2"), EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
        EXPECT_NEAR(MulDiv(format.yHeight, systemDpi, 1440), Scaled(16, layoutDpi), 1);
        // So is the text it already holds, all of it in one size.
        HWND chapterBox = Handle("编辑框2");
        if (GetWindowTextLengthW(chapterBox) > 0) {
            CHARRANGE kept{};
            SendMessageW(chapterBox, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&kept));
            SendMessageW(chapterBox, EM_SETSEL, 0, -1);
            CHARFORMATW held{};
            held.cbSize = sizeof held;
            SendMessageW(chapterBox, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&held));
            SendMessageW(chapterBox, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&kept));
            EXPECT_TRUE(held.dwMask & CFM_SIZE) << "the text is in more than one size";
            EXPECT_NEAR(MulDiv(held.yHeight, systemDpi, 1440), Scaled(16, layoutDpi), 1);
        }
        // Captions are not cut: they fit on one line in their controls.
        for (const char* name : {"透明标签2", "按钮1"}) {
            SCOPED_TRACE(name);
            HWND hwnd = Handle(name);
            char text[64] = {};
            GetWindowTextA(hwnd, text, sizeof text);
            HDC dc = GetDC(hwnd);
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0)));
            SIZE extent{};
            GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
            SelectObject(dc, old);
            ReleaseDC(hwnd, dc);
            RECT client{};
            GetClientRect(hwnd, &client);
            EXPECT_LE(extent.cx, client.right);
            EXPECT_LE(extent.cy, client.bottom);
        }
    }

    Layout Current() {
        Layout layout;
        WindowForm form = MakeReaderWindowForm();
        HWND tab = Handle(form.tab.name);
        layout.controls.push_back(RectIn(tab, window));
        layout.fontHeights.push_back(FontOf(tab).lfHeight);
        for (const ControlForm& control : form.controls) {
            HWND hwnd = Handle(control.name);
            layout.controls.push_back(RectIn(hwnd, tab));
            layout.fontHeights.push_back(FontOf(hwnd).lfHeight);
            for (std::size_t column = 0; column < control.columns.size(); ++column) {
                layout.columns.push_back(ColumnWidth(hwnd, static_cast<int>(column)));
            }
        }
        return layout;
    }

    int dpi = 0;
    std::unique_ptr<ReaderWindow> reader;
    HWND window = nullptr;
};

TEST_F(ReaderWindowDpiTest, OpensCentredWithTheFormScaledToTheScreensDpi) {
    EXPECT_EQ(User32<DpiForWindow>("GetDpiForWindow")(window), static_cast<UINT>(dpi));
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    const SIZE form = FormClientSize(window);
    EXPECT_NEAR(client.right, Scaled(form.cx, dpi), 1);
    EXPECT_NEAR(client.bottom, Scaled(form.cy, dpi), 1);
    // The frame is the system's for this DPI.
    RECT frame = FrameAt(window, dpi);
    EXPECT_EQ(Width(outer) - client.right, Width(frame));
    EXPECT_EQ(Height(outer) - client.bottom, Height(frame));
    EXPECT_NEAR(outer.left, (GetSystemMetrics(SM_CXSCREEN) - Width(outer)) / 2, 1);
    EXPECT_NEAR(outer.top, (GetSystemMetrics(SM_CYSCREEN) - Height(outer)) / 2, 1);
    if (dpi == 96) {
        // Today's figures, exactly.
        EXPECT_EQ(Width(outer), 573);
        EXPECT_EQ(Height(outer), 489);
    }
    ExpectFormLaidOutAt(dpi);
    // Both pages, with only the current page's controls shown.
    ASSERT_TRUE(TabSelectPage(reader->Find("选择夹1"), 1));
    PumpFor(100);
    EXPECT_TRUE(IsWindowVisible(Handle("编辑框2")));
    EXPECT_FALSE(IsWindowVisible(Handle("超级列表框_分类")));
}

TEST_F(ReaderWindowDpiTest, MovedToAScreenOfAnotherDpiItIsLaidOutAgainAndKeepsItsContent) {
    const int otherDpi = dpi == 144 ? 96 : 144;
    // Content in every kind of control.
    Control contents = reader->Find("超级列表框_目录");
    for (int i = 0; i < 40; ++i) {
        int row = ListViewAppendRow(contents);
        ListViewSetCellText(contents, row, 0, "第" + std::to_string(i + 1) + "章");
        ListViewSetCellText(contents, row, 1, "/book/" + std::to_string(i) + ".html");
    }
    Text chapter;
    for (int i = 0; i < 30; ++i) chapter += "　　天色渐晚，书生推开窗，看见满园的青禾在风里起伏。\r\n\r\n";
    ASSERT_TRUE(EditAppendText(reader->Find("编辑框2"), chapter));
    SetWindowTextA(Handle("编辑框3"), "青禾");
    ASSERT_TRUE(TabSelectPage(reader->Find("选择夹1"), 1));
    PumpFor(300);

    std::vector<Text> categories;
    for (int row = 0; row < ListViewRowCount(reader->Find("超级列表框_分类")); ++row) {
        categories.push_back(ListViewGetCellText(reader->Find("超级列表框_分类"), row, 0));
    }
    WindowForm form = MakeReaderWindowForm();
    std::vector<HWND> handles;
    for (const ControlForm& control : form.controls) handles.push_back(Handle(control.name));
    const Layout first = Current();
    const auto chapterFont = reinterpret_cast<HFONT>(SendMessageA(Handle("编辑框2"), WM_GETFONT, 0, 0));
    RECT before{};
    GetWindowRect(window, &before);

    // The rectangle the system suggests: the client area at the new DPI in
    // the frame of the new DPI.
    const SIZE client96 = FormClientSize(window);
    RECT frame = FrameAt(window, otherDpi);
    RECT suggested{40, 30, 40 + Scaled(client96.cx, otherDpi) + Width(frame),
                   30 + Scaled(client96.cy, otherDpi) + Height(frame)};
    SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(otherDpi, otherDpi), reinterpret_cast<LPARAM>(&suggested));
    PumpFor(100);

    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_TRUE(EqualRect(&outer, &suggested));
    ExpectFormLaidOutAt(otherDpi);
    // The same controls, with what they held.
    for (std::size_t i = 0; i < handles.size(); ++i) EXPECT_EQ(Handle(form.controls[i].name), handles[i]);
    EXPECT_EQ(ListViewRowCount(contents), 40);
    EXPECT_EQ(ListViewGetCellText(contents, 39, 0), "第40章");
    std::vector<Text> categoriesAfter;
    for (int row = 0; row < ListViewRowCount(reader->Find("超级列表框_分类")); ++row) {
        categoriesAfter.push_back(ListViewGetCellText(reader->Find("超级列表框_分类"), row, 0));
    }
    EXPECT_EQ(categoriesAfter, categories);
    EXPECT_EQ(EditGetText(reader->Find("编辑框2")), chapter);
    EXPECT_EQ(EditGetText(reader->Find("编辑框3")), "青禾");
    EXPECT_EQ(TabCurrentPage(reader->Find("选择夹1")), 1);
    EXPECT_TRUE(IsWindowVisible(Handle("编辑框2")));
    // The old font is gone once no control uses it.
    EXPECT_EQ(GetObjectType(chapterFont), 0u);

    // And back: exactly the first layout, in the first place.
    SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&before));
    PumpFor(100);
    GetWindowRect(window, &outer);
    EXPECT_TRUE(EqualRect(&outer, &before));
    EXPECT_TRUE(Current() == first);
    ExpectFormLaidOutAt(dpi);
    EXPECT_EQ(EditGetText(reader->Find("编辑框2")), chapter);

    // A column the user has sized keeps its width, scaled.
    SendMessageA(contents.Handle(), LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(Scaled(200, dpi), 0));
    SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(otherDpi, otherDpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_NEAR(ColumnWidth(contents.Handle(), 0), Scaled(200, otherDpi), 1);
    EXPECT_NEAR(ColumnWidth(contents.Handle(), 1), 0, 1);
}

// Any program can send WM_DPICHANGED: with a DPI no screen can have (outside
// 48 to 960) or a rectangle that is not this process's memory it changes
// nothing. And asked for its size at a new DPI beforehand, the window gives
// the one whose client area is exactly the form's, scaled, in that DPI's
// frame: that is the rectangle WM_DPICHANGED then suggests.
TEST_F(ReaderWindowDpiTest, ForgedDpiChangesChangeNothingAndTheScaledSizeIsExact) {
    const Layout first = Current();
    RECT before{};
    GetWindowRect(window, &before);
    RECT rectangle{40, 30, 900, 700};
    const struct {
        const char* name;
        int dpi;
        LPARAM suggested;
    } forged[] = {
        {"DPI 0", 0, reinterpret_cast<LPARAM>(&rectangle)},
        {"DPI 47", 47, reinterpret_cast<LPARAM>(&rectangle)},
        {"DPI 961", 961, reinterpret_cast<LPARAM>(&rectangle)},
        {"DPI 65535", 65535, reinterpret_cast<LPARAM>(&rectangle)},
        {"no rectangle", 144, 0},
        {"rectangle at 0x10", 144, 0x10},
        {"rectangle at 0xDEAD0000", 144, static_cast<LPARAM>(0xDEAD0000u)},
    };
    for (const auto& c : forged) {
        SCOPED_TRACE(c.name);
        SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), c.suggested);
        PumpFor(50);
        RECT now{};
        GetWindowRect(window, &now);
        EXPECT_TRUE(EqualRect(&now, &before));
        EXPECT_TRUE(Current() == first);
    }

    constexpr UINT kGetDpiScaledSize = 0x02E4;
    const SIZE client96 = FormClientSize(window);
    for (int newDpi : {48, 96, 120, 144, 192, 960}) {
        SCOPED_TRACE(newDpi);
        SIZE size{1, 1};
        EXPECT_TRUE(SendMessageA(window, kGetDpiScaledSize, static_cast<WPARAM>(newDpi), reinterpret_cast<LPARAM>(&size)));
        const RECT frame = FrameAt(window, newDpi);
        EXPECT_EQ(size.cx, Scaled(client96.cx, newDpi) + Width(frame));
        EXPECT_EQ(size.cy, Scaled(client96.cy, newDpi) + Height(frame));
    }
    // A DPI no screen can have, or no size to write to: not answered.
    SIZE untouched{1, 1};
    EXPECT_FALSE(SendMessageA(window, kGetDpiScaledSize, 961, reinterpret_cast<LPARAM>(&untouched)));
    EXPECT_EQ(untouched.cx, 1);
    EXPECT_FALSE(SendMessageA(window, kGetDpiScaledSize, 144, 0x10));
}

}  // namespace
