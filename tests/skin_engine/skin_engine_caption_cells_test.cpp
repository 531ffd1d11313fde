// The frame's caption buttons: the engine finds where they lie by asking the
// default hit test along the caption, one call per pixel it asks about. It
// asks again only when the frame's shape changed, and paints each glyph in
// the middle of its button wherever the button now is.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "module/call_address.h"
#include "module/memory_module.h"
#include "plain_frame.h"
#include "skin_block_reader.h"
#include "skin_engine/skin_data.h"
#include "system_platform_with_changes.h"
#include "tests/skin/window_capture.h"

extern "C" {
#include "skin_engine/skin_format.h"
}

namespace {

int hitTests = 0;

LRESULT WINAPI CountingDefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCHITTEST) ++hitTests;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// What the engine last drew on the pictured window's frame: its window DC
// is a bitmap of the window's size, kept from one paint to the next, so
// that the drawing is read without the screen.
HWND pictured = nullptr;
HDC pictureDc = nullptr;
HBITMAP pictureBitmap = nullptr;
const std::uint32_t* pictureBits = nullptr;
int pictureWidth = 0, pictureHeight = 0;

HDC WINAPI PicturingGetWindowDC(HWND hwnd) {
    if (hwnd != pictured) return GetWindowDC(hwnd);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    if (!pictureDc) pictureDc = CreateCompatibleDC(nullptr);
    if (width != pictureWidth || height != pictureHeight) {
        void* bits = nullptr;
        HBITMAP bitmap = TopDownBitmap(nullptr, width, height, &bits);
        SelectObject(pictureDc, bitmap);
        if (pictureBitmap) DeleteObject(pictureBitmap);
        pictureBitmap = bitmap;
        pictureBits = static_cast<const std::uint32_t*>(bits);
        pictureWidth = width;
        pictureHeight = height;
    }
    SelectClipRgn(pictureDc, nullptr);
    return pictureDc;
}

int WINAPI PicturingReleaseDC(HWND hwnd, HDC dc) { return dc == pictureDc ? 1 : ReleaseDC(hwnd, dc); }

// The system's platform, with the engine's DefWindowProcW counting the hit
// tests the engine itself asks for, and its window DCs picturing one window.
class CountingPlatform : public SystemPlatformWithChanges {
public:
    ModuleAddress GetProcAddress(ModuleAddress module, const char* name) override {
        const void* bind = std::strcmp(name, "DefWindowProcW") == 0  ? reinterpret_cast<const void*>(&CountingDefWindowProcW)
                           : std::strcmp(name, "GetWindowDC") == 0 ? reinterpret_cast<const void*>(&PicturingGetWindowDC)
                           : std::strcmp(name, "ReleaseDC") == 0   ? reinterpret_cast<const void*>(&PicturingReleaseDC)
                                                                   : nullptr;
        if (!bind) return system.GetProcAddress(module, name);
        ++bound;
        return static_cast<ModuleAddress>(reinterpret_cast<std::uintptr_t>(bind));
    }

    int bound = 0;
};

struct Caption {
    int border = 0, clientTop = 0;
    int closeLeft = -1, closeRight = -1;  // window x; right is past the cell
    int minLeft = -1, minRight = -1;
};

// The caption as the system lays it out, asked through the window itself.
Caption CaptionOf(HWND frame) {
    Caption caption;
    const POINT client = ClientOffset(frame);
    caption.border = client.x;
    caption.clientTop = client.y;
    RECT outer{};
    GetWindowRect(frame, &outer);
    const int middle = outer.top + (caption.border + caption.clientTop) / 2;
    for (int x = 0; x < outer.right - outer.left; ++x) {
        const LRESULT code = SendMessageW(frame, WM_NCHITTEST, 0, MAKELPARAM(outer.left + x, middle));
        int* left = code == HTCLOSE ? &caption.closeLeft : code == HTMINBUTTON ? &caption.minLeft : nullptr;
        int* right = code == HTCLOSE ? &caption.closeRight : code == HTMINBUTTON ? &caption.minRight : nullptr;
        if (!left) continue;
        if (*left < 0) *left = x;
        *right = x + 1;
    }
    return caption;
}

// Columns from left to right (exclusive) of the caption that hold the colour.
struct Ink {
    int left = -1, right = -1;
};

Ink InkBetween(const Caption& caption, int left, int right, COLORREF colour) {
    Ink ink;
    const std::uint32_t wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    for (int x = std::max(left, 0); x < right && x < pictureWidth; ++x) {
        for (int y = caption.border; y < caption.clientTop && y < pictureHeight; ++y) {
            if ((pictureBits[y * pictureWidth + x] & 0xFFFFFF) != wanted) continue;
            if (ink.left < 0) ink.left = x;
            ink.right = x + 1;
            break;
        }
    }
    return ink;
}

class SkinEngineCaptionCellsTest : public testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        ASSERT_TRUE(engine.LoadFromMemory(SkinEngineImage, static_cast<std::uint32_t>(SkinEngineImage_size)));
        ASSERT_EQ(platform.bound, 3) << "the engine's imports of DefWindowProcW, GetWindowDC and ReleaseDC";
        const ModuleAddress attach = engine.GetExportByName("SkinH_AttachRes");
        ASSERT_NE(attach, 0u);
        // Skin 7: flat colours, so that a glyph's pixels are of one colour.
        ASSERT_EQ(CallAddress(attach, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(block)),
                              static_cast<std::uint32_t>(SkinBlocks[6].length)),
                  0u);
        glyph = BlockColour(block, SKC_CAPTION_TEXT_INACTIVE);
        ASSERT_NE(glyph, BlockColour(block, SKC_CAPTION_INACTIVE_TOP));
        ASSERT_NE(glyph, BlockColour(block, SKC_CAPTION_INACTIVE_BOTTOM));
        frame = CreateWindowExW(0, PlainFrameClass(), L"f", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                10, 10, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(frame, nullptr);
        pictured = frame;
    }
    void TearDown() override {
        pictured = nullptr;
        if (frame) DestroyWindow(frame);
    }

    // The close glyph (inactive: the caption text's colour) lies in the
    // middle of the close button, and nowhere right of the title outside
    // the buttons.
    void ExpectGlyphsWhereTheButtonsAre(const char* when) {
        const Caption caption = CaptionOf(frame);
        ASSERT_LT(caption.closeLeft + 4, caption.closeRight) << when;
        GdiFlush();
        ASSERT_NE(pictureBits, nullptr) << when << ": the frame was never painted";
        const Ink close = InkBetween(caption, caption.closeLeft, caption.closeRight, glyph);
        ASSERT_GE(close.left, 0) << when << ": no close glyph";
        EXPECT_LE(std::abs((close.left + close.right) - (caption.closeLeft + caption.closeRight)), 2) << when;
        const int buttonsLeft = caption.minLeft >= 0 ? caption.minLeft : caption.closeLeft;
        const Ink between = InkBetween(caption, pictureWidth / 3, buttonsLeft, glyph);
        EXPECT_LT(between.left, 0) << when << ": a glyph at x " << between.left << " outside the buttons";
    }

    CountingPlatform platform;
    MemoryModule engine{platform};
    const unsigned char* block = SkinBlocks[6].data;
    COLORREF glyph = 0;
    HWND frame = nullptr;
};

TEST_F(SkinEngineCaptionCellsTest, AsksOnceForAShapeAndPaintsTheGlyphsInTheButtons) {
    // Shown without taking the foreground from tests that give keys to theirs.
    hitTests = 0;
    ShowWindow(frame, SW_SHOWNOACTIVATE);
    UpdateWindow(frame);
    const Caption caption = CaptionOf(frame);
    // The engine looks along five caption heights: every few pixels, and
    // pixel by pixel only where two looks differ.
    const int looked = 5 * (caption.clientTop - caption.border);
    EXPECT_GT(hitTests, 0);
    EXPECT_LT(hitTests, looked / 2) << "of " << looked << " pixels";
    // Inactive, whatever the display did meanwhile: the glyphs in the
    // caption text's colour.
    SendMessageW(frame, WM_NCACTIVATE, FALSE, 0);
    ExpectGlyphsWhereTheButtonsAre("shown");

    // Painted again, activated and not, retitled, moved: the same shape.
    hitTests = 0;
    SendMessageW(frame, WM_NCPAINT, 1, 0);
    SendMessageW(frame, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(frame, WM_NCACTIVATE, FALSE, 0);
    SetWindowTextW(frame, L"g");
    SetWindowPos(frame, nullptr, 60, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(hitTests, 0);

    struct ShapeChange {
        const char* name;
        std::function<void(HWND)> change;
    };
    const ShapeChange changes[] = {
        {"wider",
         [](HWND hwnd) { SetWindowPos(hwnd, nullptr, 0, 0, 540, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); }},
        {"without its minimise box",
         [](HWND hwnd) {
             SetWindowLongW(hwnd, GWL_STYLE, GetWindowLongW(hwnd, GWL_STYLE) & ~WS_MINIMIZEBOX);
             SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
         }},
        {"narrower", [](HWND hwnd) {
             SetWindowPos(hwnd, nullptr, 0, 0, 300, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         }},
    };
    for (const ShapeChange& shape : changes) {
        hitTests = 0;
        shape.change(frame);
        RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_GT(hitTests, 0) << shape.name;
        ExpectGlyphsWhereTheButtonsAre(shape.name);
    }
}

}  // namespace
