// The reader's window in skin 3 on a screen of another DPI, run by
// scripts/bench-dpi on a Wine prefix whose system DPI is QH_BENCH_DPI. The
// engine draws at the window's DPI what the block gives at 96: the caption
// band is painted whole at the height the system gives it there, the frame's
// outer line and the caption glyphs' pen are scaled, and the title and the
// tabs are written in the skin's fonts scaled; and so after WM_DPICHANGED
// tells the window of another DPI. Looked at in the window's pixels, as the
// user sees them.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/reader_window.h"
#include "module/skin.h"
#include "runtime/control_services.h"
#include "runtime/window_runtime.h"
#include "tests/runtime/pump_until.h"
#include "tests/support/bench_dpi.h"
#include "tests/skin_engine/skin_block_reader.h"
#include "tests/support/test_site.h"
#include "window_capture.h"

extern "C" {
#include "skin_engine/skin_format.h"
}

namespace {

COLORREF Pixel(const WindowCapture& capture, int x, int y) {
    std::uint32_t p = capture.At(x, y);
    return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255);
}

// Between the two colours, channel by channel (a gradient's row), give or take 2.
bool Between(COLORREF c, COLORREF a, COLORREF b) {
    auto inside = [](int v, int x, int y) { return v >= std::min(x, y) - 2 && v <= std::max(x, y) + 2; };
    return inside(GetRValue(c), GetRValue(a), GetRValue(b)) && inside(GetGValue(c), GetGValue(a), GetGValue(b)) &&
           inside(GetBValue(c), GetBValue(a), GetBValue(b));
}

// How far c has gone from the background towards the ink, 0 to 1, in green
// (the channel in which the skin's text and backgrounds differ most).
double TowardsInk(COLORREF c, COLORREF background, COLORREF ink) {
    int span = GetGValue(ink) - GetGValue(background);
    return span ? static_cast<double>(GetGValue(c) - GetGValue(background)) / span : 0.0;
}

// Rows from top to bottom of the area that hold ink: first and last, -1 if none.
std::pair<int, int> InkRows(const WindowCapture& capture, const RECT& area, COLORREF background, COLORREF ink) {
    int first = -1, last = -1;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (TowardsInk(Pixel(capture, x, y), background, ink) > 0.5) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

using MetricForDpi = int(WINAPI*)(int, UINT);

// What the engine drew, measured in the window's pixels.
struct Drawn {
    int border = 0, clientTop = 0, captionHeight = 0;
    int glyphRows = 0;  // rows of the minimise glyph's bar
    int titleInk = 0;   // height of the title's first characters
    int tabInk = 0;     // height of the selected tab's caption
};

// Probes the window as the user sees it, and checks on the way what holds at
// any DPI: the caption band painted whole in its gradient below the frame's
// outer line, as thick as one pixel at lineDpi scaled.
Drawn Measure(HWND window, HWND tab, const unsigned char* block, int lineDpi) {
    Drawn drawn;
    const WindowCapture shot = CaptureWindow(window);
    RECT outer{};
    GetWindowRect(window, &outer);
    const POINT client = ClientOffset(window);
    drawn.border = client.x;
    drawn.clientTop = client.y;
    drawn.captionHeight = drawn.clientTop - drawn.border;
    const int border = drawn.border, clientTop = drawn.clientTop;

    // The outer line of the frame and inside it the frame's inner colour.
    const int line = std::min(Scaled(1, lineDpi), border);
    const int middle = shot.height / 2;
    for (int x = 0; x < line; ++x) EXPECT_EQ(Pixel(shot, x, middle), BlockColour(block, SKC_BORDER_OUTER)) << x;
    EXPECT_EQ(Pixel(shot, line, middle), BlockColour(block, SKC_BORDER_INNER));

    // The caption band, painted whole below that line: each row a colour of
    // its gradient, right of the title and left of the caption buttons.
    const COLORREF top = BlockColour(block, SKC_CAPTION_TOP), bottom = BlockColour(block, SKC_CAPTION_BOTTOM);
    const int probeX = shot.width * 62 / 100;
    for (int y = line; y < clientTop; ++y) {
        EXPECT_TRUE(Between(Pixel(shot, probeX, y), top, bottom)) << "caption row " << y;
    }
    EXPECT_NE(Pixel(shot, probeX, line), Pixel(shot, probeX, clientTop - 1)) << "a gradient";

    // The minimise glyph: the rows of its bar.
    const int captionMiddle = (border + clientTop) / 2;
    int minLeft = -1, minRight = -1;
    for (int x = border; x < shot.width - border; ++x) {
        LPARAM at = MAKELPARAM(outer.left + x, outer.top + captionMiddle);
        if (SendMessageA(window, WM_NCHITTEST, 0, at) == HTMINBUTTON) {
            if (minLeft < 0) minLeft = x;
            minRight = x + 1;
        }
    }
    EXPECT_GT(minRight - minLeft, 4);
    const COLORREF glyph = BlockColour(block, SKC_GLYPH);
    for (int y = border; y < clientTop; ++y) {
        bool any = false;
        for (int x = std::max(minLeft, 0); x < minRight; ++x) any = any || Pixel(shot, x, y) == glyph;
        if (any) ++drawn.glyphRows;
    }

    // The title's first characters (CJK, no descenders).
    const COLORREF captionText = BlockColour(block, SKC_CAPTION_TEXT);
    int titleLeft = -1;
    for (int x = border + drawn.captionHeight; x < probeX && titleLeft < 0; ++x) {
        for (int y = border; y < clientTop; ++y) {
            if (TowardsInk(Pixel(shot, x, y), bottom, captionText) > 0.5) {
                titleLeft = x;
                break;
            }
        }
    }
    EXPECT_GT(titleLeft, 0);
    if (titleLeft > 0) {
        RECT title{titleLeft, border, std::min(titleLeft + 4 * drawn.captionHeight, shot.width), clientTop};
        auto [titleTop, titleBottom] = InkRows(shot, title, bottom, captionText);
        drawn.titleInk = titleTop < 0 ? 0 : titleBottom - titleTop + 1;
    }

    // The selected tab's caption.
    RECT item{};
    EXPECT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)));
    MapWindowPoints(tab, nullptr, reinterpret_cast<POINT*>(&item), 2);
    OffsetRect(&item, -outer.left, -outer.top);
    auto [tabTop, tabBottom] =
        InkRows(shot, item, BlockColour(block, SKC_TAB_SELECTED), BlockColour(block, SKC_TAB_TEXT_SELECTED));
    drawn.tabInk = tabTop < 0 ? 0 : tabBottom - tabTop + 1;
    return drawn;
}

class SkinnedReaderWindowDpiTest : public ::testing::Test {
protected:
    void SetUp() override {
        dpi = BenchDpi();
        ASSERT_GT(dpi, 0) << "run by scripts/bench-dpi, which sets QH_BENCH_DPI";
        ASSERT_EQ(SystemDpi(), dpi);
        ASSERT_TRUE(StartRuntime());
        SkinEngineModule = std::make_unique<MemoryModule>();
        LoadSkinEngine();
        ASSERT_EQ(AttachSkin(SkinBlocks[2]), 0u);
        reader = std::make_unique<ReaderWindow>(SiteCatalogue{TestSiteAddress("fixture/categories/")});
        ASSERT_TRUE(reader->Load());
        window = reader->GetWindow().Handle();
        tab = reader->Find("选择夹1").Handle();
        ASSERT_TRUE(PumpUntil([&] { return ListViewRowCount(reader->Find("超级列表框_分类")) > 0; }));
        PumpFor(300);
        // The probes look for the active caption's colours: Wine activates a
        // new window when the X server says so, which may come later.
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window; }));
    }
    void TearDown() override {
        reader.reset();
        DropQuitMessage();
    }

    // The title and the tab in the skin's caption and control fonts at
    // fontDpi: their ink is most of the font's character height.
    void ExpectTextsInTheSkinsFontsAt(const Drawn& drawn, int fontDpi) const {
        const int captionFont = Scaled(std::abs(BlockFontHeight(block, SKF_CAPTION)), fontDpi);
        EXPECT_GE(drawn.titleInk, captionFont * 3 / 4) << "title ink";
        EXPECT_LE(drawn.titleInk, captionFont + 1) << "title ink";
        const int controlFont = Scaled(std::abs(BlockFontHeight(block, SKF_CONTROL)), fontDpi);
        EXPECT_GE(drawn.tabInk, controlFont * 3 / 4) << "tab ink";
        EXPECT_LE(drawn.tabInk, controlFont + 1) << "tab ink";
        std::printf("fonts at %d DPI: caption %d, title ink %d (font %d), glyph pen %d, tab ink %d (font %d)\n",
                    fontDpi, drawn.captionHeight, drawn.titleInk, captionFont, drawn.glyphRows, drawn.tabInk,
                    controlFont);
    }

    const unsigned char* block = SkinBlocks[2].data;
    int dpi = 0;
    std::unique_ptr<ReaderWindow> reader;
    HWND window = nullptr;
    HWND tab = nullptr;
};

TEST_F(SkinnedReaderWindowDpiTest, FrameGlyphsAndTextsAreDrawnAtTheWindowsDpi) {
    const Drawn drawn = Measure(window, tab, block, dpi);
    auto metricForDpi = reinterpret_cast<MetricForDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetSystemMetricsForDpi")));
    ASSERT_NE(metricForDpi, nullptr);
    EXPECT_EQ(drawn.captionHeight, metricForDpi(SM_CYCAPTION, static_cast<UINT>(dpi)));
    // The minimise glyph's bar as thick as the skin's glyph pen, scaled.
    EXPECT_EQ(drawn.glyphRows, Scaled(BlockMetric(block, SKM_GLYPH_PEN), dpi));
    ExpectTextsInTheSkinsFontsAt(drawn, dpi);
}

// Moved to a screen of another DPI (told by WM_DPICHANGED; under Wine the
// frame stays the system's), the engine draws the frame's lines, the glyphs
// and the texts for that DPI from then on.
TEST_F(SkinnedReaderWindowDpiTest, AfterADpiChangeTheEngineDrawsAtTheNewDpi) {
    const int otherDpi = dpi == 144 ? 96 : 144;
    RECT suggested{};
    GetWindowRect(window, &suggested);
    suggested.right = suggested.left + MulDiv(suggested.right - suggested.left, otherDpi, dpi);
    suggested.bottom = suggested.top + MulDiv(suggested.bottom - suggested.top, otherDpi, dpi);
    SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(otherDpi, otherDpi), reinterpret_cast<LPARAM>(&suggested));
    PumpFor(300);
    ASSERT_EQ(GetForegroundWindow(), window);
    const Drawn drawn = Measure(window, tab, block, otherDpi);
    EXPECT_EQ(drawn.glyphRows, Scaled(BlockMetric(block, SKM_GLYPH_PEN), otherDpi));
    ExpectTextsInTheSkinsFontsAt(drawn, otherDpi);
}

}  // namespace
