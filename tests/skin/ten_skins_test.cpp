// Each of the ten carried skins, attached as the program attaches skin 3,
// draws a tab page, a push button and a list of its own: unlike the
// unskinned controls, the page in its block's page colour. The engine skins
// the thread that attached it, once per process: each skin is a test of its
// own (a process of its own), the unskinned look made on another thread.
// The controls paint into memory (WM_PRINTCLIENT): no screen, so nothing that
// other tests' windows do can cover them.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "module/skin.h"
#include "tests/skin_engine/skin_block_reader.h"
#include "window_capture.h"

extern "C" {
#include "skin_engine/scroll_bar_colours.h"
#include "skin_engine/skin_format.h"
}

namespace {

using Pixels = std::vector<std::uint32_t>;

constexpr int kWidth = 360;
constexpr int kHeight = 240;

Pixels Printed(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return PaintedPixels(client.right, client.bottom, [&](HDC memory) {
               PatBlt(memory, 0, 0, client.right, client.bottom, BLACKNESS);
               SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
           })
        .pixels;
}

// What a thread with the skin numbered (0: none) shows: the tab page, the
// button and the list, each painted on its own, one after the other.
Pixels LookOf(int number) {
    Pixels look;
    std::thread([&] {
        if (number) ApplySkin(number);
        HINSTANCE instance = GetModuleHandleW(nullptr);
        HWND frame = CreateWindowExW(0, WC_STATICW, L"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, instance,
                                     nullptr);
        HWND tab = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight, frame,
                                   nullptr, instance, nullptr);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(L"小说分类");
        SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        HWND button = CreateWindowExW(0, WC_BUTTONW, L"搜索", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 40, 80, 29,
                                      tab, nullptr, instance, nullptr);
        HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 120, 40,
                                    200, 150, tab, nullptr, instance, nullptr);
        for (HWND hwnd : {tab, button, list}) {
            Pixels part = Printed(hwnd);
            look.insert(look.end(), part.begin(), part.end());
        }
        DestroyWindow(frame);
    }).join();
    return look;
}

double DifferingShare(const Pixels& a, const Pixels& b) {
    if (a.size() != b.size() || a.empty()) return 1.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    return static_cast<double>(differing) / a.size();
}

class TenSkinsTest : public testing::TestWithParam<int> {};

TEST_P(TenSkinsTest, SkinDrawsTheControlsInItsOwnColours) {
    const int number = GetParam();
    SkinEngineModule = std::make_unique<MemoryModule>();
    LoadSkinEngine();
    const Pixels plain = LookOf(0);
    const Pixels skinned = LookOf(number);
    ASSERT_EQ(plain.size(), skinned.size());
    ASSERT_FALSE(plain.empty());
    // Most of what the controls show is their background: a skin changes it.
    EXPECT_GT(DifferingShare(plain, skinned), 0.5);
    // The tab's page, far from its items, in this skin's page colour: on
    // average over a patch, as textured pages vary around it.
    const COLORREF page = BlockColour(SkinBlocks[number - 1].data, SKC_PAGE_BG);
    int sums[3] = {};
    constexpr int kPatch = 20;
    for (int y = kHeight - 10 - kPatch; y < kHeight - 10; ++y) {
        for (int x = kWidth - 10 - kPatch; x < kWidth - 10; ++x) {
            const std::uint32_t pixel = skinned[static_cast<std::size_t>(y) * kWidth + x];
            sums[0] += (pixel >> 16) & 0xFF;
            sums[1] += (pixel >> 8) & 0xFF;
            sums[2] += pixel & 0xFF;
        }
    }
    const int expected[3] = {GetRValue(page), GetGValue(page), GetBValue(page)};
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(sums[channel] / (kPatch * kPatch), expected[channel], 8) << "channel " << channel;
    }
}

bool Near(std::uint32_t pixel, COLORREF colour, int tolerance) {
    return std::abs(static_cast<int>((pixel >> 16) & 0xFF) - GetRValue(colour)) <= tolerance &&
           std::abs(static_cast<int>((pixel >> 8) & 0xFF) - GetGValue(colour)) <= tolerance &&
           std::abs(static_cast<int>(pixel & 0xFF) - GetBValue(colour)) <= tolerance;
}

// How far a drawn pixel may be from the skin's colour.
constexpr int kTolerance = 8;

// Rows first to last - 1 of a list, each with text in its first cell.
void AddRows(HWND list, int first, int last, const wchar_t* text) {
    for (int row = first; row < last; ++row) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<wchar_t*>(text);
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
}

// Runs look(list) on a thread with the skin numbered, for a report list with
// grid lines, two columns and three short rows on a tab page.
template <typename Look>
void WithGriddedList(int number, Look look) {
    std::thread([&] {
        ApplySkin(number);
        HINSTANCE instance = GetModuleHandleW(nullptr);
        HWND frame = CreateWindowExW(0, WC_STATICW, L"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, instance,
                                     nullptr);
        HWND tab = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight, frame,
                                   nullptr, instance, nullptr);
        HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 20, 30,
                                    300, 190, tab, nullptr, instance, nullptr);
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
                     LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        for (int column = 0; column < 2; ++column) {
            LVCOLUMNW info{};
            info.mask = LVCF_TEXT | LVCF_WIDTH;
            info.cx = 120;
            info.pszText = const_cast<wchar_t*>(column ? L"作者" : L"分类");
            SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&info));
        }
        AddRows(list, 0, 3, L"一");
        look(list);
        DestroyWindow(frame);
    }).join();
}

// The grid's pixels, found without knowing where the list puts its lines:
// along a line of pixels that crosses the grid away from any text, every
// pixel is either the list's background or the line colour, and the lines
// are there.
TEST_P(TenSkinsTest, GridLinesAreDrawnInTheSkinsLineColour) {
    const int number = GetParam();
    SkinEngineModule = std::make_unique<MemoryModule>();
    LoadSkinEngine();
    const unsigned char* block = SkinBlocks[number - 1].data;
    const COLORREF background = BlockColour(block, SKC_LIST_BG);
    const COLORREF line = BlockColour(block, SKC_HEADER_DIVIDER);
    ASSERT_FALSE(Near(background, line, kTolerance));
    WithGriddedList(number, [&](HWND list) {
        RECT client;
        GetClientRect(list, &client);
        RECT header;
        GetWindowRect(reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)), &header);
        const int top = header.bottom - header.top;
        RECT row{};
        row.left = LVIR_BOUNDS;
        ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row)));
        const WindowCapture printed = PaintedPixels(client.right, client.bottom, [&](HDC memory) {
            SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
        });
        struct Scan {
            const char* name;
            int x0, y0, dx, dy, length;
            int atLeast;  // lines crossed
        } scans[] = {
            // Down the first column, right of its text: every row's line.
            {"down a column", 100, top, 0, 1, client.bottom - top, (client.bottom - top) / (row.bottom - row.top) - 1},
            // Across an empty band below the rows: the two columns' lines.
            {"across the rows", 0, row.bottom + (row.bottom - row.top) * 3 / 2, 1, 0, client.right, 2},
        };
        for (const Scan& scan : scans) {
            SCOPED_TRACE(scan.name);
            int lines = 0, others = 0;
            bool onLine = false;
            for (int i = 0; i < scan.length; ++i) {
                const std::uint32_t pixel = printed.At(scan.x0 + i * scan.dx, scan.y0 + i * scan.dy);
                const bool isLine = Near(pixel, line, kTolerance);
                if (isLine && !onLine) ++lines;
                onLine = isLine;
                if (!isLine && !Near(pixel, background, kTolerance)) {
                    if (++others <= 3) ADD_FAILURE() << "pixel " << i << " is " << std::hex << pixel;
                }
            }
            EXPECT_EQ(others, 0);
            EXPECT_GE(lines, scan.atLeast);
        }
    });
}

// Whole windows, frame included, painted into memory (WM_PRINT).
WindowCapture PrintedWindow(HWND hwnd) {
    RECT outer;
    GetWindowRect(hwnd, &outer);
    return PaintedPixels(outer.right - outer.left, outer.bottom - outer.top, [&](HDC memory) {
        PatBlt(memory, 0, 0, outer.right - outer.left, outer.bottom - outer.top, BLACKNESS);
        SendMessageW(hwnd, WM_PRINT, reinterpret_cast<WPARAM>(memory),
                     PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    });
}

// The vertical bars of a list that scrolls, of a chapter box that scrolls and
// of an empty one (its bar always there, disabled): every pixel in one of the
// skin's bar colours, and a thumb, where there is one, in one piece.
TEST_P(TenSkinsTest, ScrollBarsAreDrawnInTheSkinsColours) {
    const int number = GetParam();
    SkinEngineModule = std::make_unique<MemoryModule>();
    LoadSkinEngine();
    LoadLibraryW(L"riched20.dll");
    const unsigned char* block = SkinBlocks[number - 1].data;
    const int slots[] = {SCROLL_BAR_TRACK, SCROLL_BAR_THUMB, SCROLL_BAR_THUMB_PRESSED, SCROLL_BAR_ARROW,
                         SCROLL_BAR_ARROW_PRESSED};
    const COLORREF thumbColour = BlockColour(block, SCROLL_BAR_THUMB);
    // A thumb that does not stand out from its track does not read as one.
    ASSERT_FALSE(Near(thumbColour, BlockColour(block, SCROLL_BAR_TRACK), 12));
    WithGriddedList(number, [&](HWND list) {
        AddRows(list, 3, 60, L"二");
        HWND tab = GetParent(list);
        const DWORD chapterStyle = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_DISABLENOSCROLL;
        HWND full = CreateWindowExW(WS_EX_CLIENTEDGE, L"RichEdit20W", L"", chapterStyle, 0, 30, 150, 150, tab, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        HWND empty = CreateWindowExW(WS_EX_CLIENTEDGE, L"RichEdit20W", L"", chapterStyle, 160, 30, 150, 150, tab,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(full, nullptr);
        ASSERT_NE(empty, nullptr);
        std::wstring text;
        for (int line = 0; line < 60; ++line) text += L"第一行\r\n";
        SendMessageW(full, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageW(list, WM_VSCROLL, SB_LINEDOWN, 0);
        const struct {
            const char* name;
            HWND hwnd;
            bool thumb;
        } controls[] = {{"list", list, true}, {"chapter box", full, true}, {"empty chapter box", empty, false}};
        for (const auto& control : controls) {
            SCOPED_TRACE(control.name);
            SCROLLBARINFO info{};
            info.cbSize = sizeof info;
            ASSERT_TRUE(GetScrollBarInfo(control.hwnd, OBJID_VSCROLL, &info));
            RECT outer;
            GetWindowRect(control.hwnd, &outer);
            OffsetRect(&info.rcScrollBar, -outer.left, -outer.top);
            ASSERT_GT(info.rcScrollBar.bottom - info.rcScrollBar.top, 40);
            const WindowCapture printed = PrintedWindow(control.hwnd);
            int foreign = 0;
            for (int y = info.rcScrollBar.top; y < info.rcScrollBar.bottom; ++y) {
                for (int x = info.rcScrollBar.left; x < info.rcScrollBar.right; ++x) {
                    const std::uint32_t pixel = printed.At(x, y);
                    bool own = false;
                    for (int slot : slots) own = own || Near(pixel, BlockColour(block, slot), kTolerance);
                    if (!own && ++foreign <= 3) ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << pixel;
                }
            }
            EXPECT_EQ(foreign, 0);
            // Down the bar's middle: the thumb is one run of its colour, as
            // long as the platform's thumb, short of a gap at either end.
            const int middle = (info.rcScrollBar.left + info.rcScrollBar.right) / 2;
            int runs = 0, longest = 0, run = 0;
            for (int y = info.rcScrollBar.top; y < info.rcScrollBar.bottom; ++y) {
                const bool thumb = Near(printed.At(middle, y), thumbColour, kTolerance);
                run = thumb ? run + 1 : 0;
                if (run == 1) ++runs;
                if (run > longest) longest = run;
            }
            // The glyphs of unavailable arrows are in the thumb's colour too.
            const int arrow = info.rcScrollBar.right - info.rcScrollBar.left;
            if (control.thumb) {
                const int length = info.xyThumbBottom - info.xyThumbTop;
                EXPECT_GE(longest, length - 4);
                EXPECT_LE(longest, length);
                EXPECT_EQ(runs, 1);
            } else {
                EXPECT_LT(longest, arrow / 2);
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(EachSkin, TenSkinsTest, testing::Range(1, 11));

}  // namespace
