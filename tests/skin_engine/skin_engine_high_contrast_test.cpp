// High contrast turned on and off while skinned windows are open. The bench
// cannot turn high contrast on, so the engine is mapped with its one
// question about it, SystemParametersInfoW, bound to an answer of the test's
// (the loader binds the engine's imports through the platform it is given).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "module/call_address.h"
#include "module/memory_module.h"
#include "module/win32_module_platform.h"
#include "painted_pixel.h"
#include "plain_frame.h"
#include "skin_block_reader.h"
#include "skin_engine/skin_data.h"
#include "system_platform_with_changes.h"

extern "C" {
#include "skin_engine/skin_format.h"
}

namespace {

// Checks that the engine, mapped with its SystemParametersInfoW import bound to
// AnsweringSystemParametersInfoW, drops its skin while high contrast is reported on and brings it
// back when it is off. highContrastOn and questions are shared between the test loop and that
// function: before each message the loop sets the answer and clears the count, and the function
// counts each high contrast query. After each message sent to the frame, the loop checks pending
// paints, the list's colours, one printed button pixel and the frame's window region against the
// step's expectations.
bool highContrastOn = false;
int questions = 0;

// Only SPI_GETHIGHCONTRAST is answered here; every other action goes on to the real function with
// its arguments unchanged.
BOOL WINAPI AnsweringSystemParametersInfoW(UINT action, UINT parameter, PVOID value, UINT update) {
    if (action != SPI_GETHIGHCONTRAST) return SystemParametersInfoW(action, parameter, value, update);
    ++questions;
    auto* contrast = static_cast<HIGHCONTRASTW*>(value);
    // A null structure or one whose cbSize is not this structure's size gets FALSE and is left
    // untouched.
    if (!contrast || contrast->cbSize != sizeof *contrast) return FALSE;
    // HCF_AVAILABLE is always reported; HCF_HIGHCONTRASTON is added only while highContrastOn is
    // set.
    contrast->dwFlags = highContrastOn ? HCF_HIGHCONTRASTON | HCF_AVAILABLE : HCF_AVAILABLE;
    return TRUE;
}

// The system's platform, but with the test's answer in SystemParametersInfoW.
class AnsweringPlatform : public SystemPlatformWithChanges {
public:
    // Each request for SystemParametersInfoW is counted in bound and gets the answering function;
    // every other name goes to system.
    ModuleAddress GetProcAddress(ModuleAddress module, const char* name) override {
        if (std::strcmp(name, "SystemParametersInfoW") == 0) {
            ++bound;
            return static_cast<ModuleAddress>(reinterpret_cast<std::uintptr_t>(&AnsweringSystemParametersInfoW));
        }
        return system.GetProcAddress(module, name);
    }

    int bound = 0;
};

// The empty region only receives the copy. ERROR (no region set) and NULLREGION both count as no
// region. The copy is deleted whatever the result.
bool HasRegion(HWND hwnd) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    int kind = GetWindowRgn(hwnd, region);
    DeleteObject(region);
    return kind != ERROR && kind != NULLREGION;
}

// With a null rectangle, GetUpdateRect only tells whether an update region is still pending.
bool WaitsForPaint(HWND hwnd) { return GetUpdateRect(hwnd, nullptr, FALSE) != FALSE; }

TEST(SkinEngineHighContrast, TheSkinStopsAndResumesWithHighContrastRepaintingAtOnce) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    AnsweringPlatform platform;
    MemoryModule engine{platform};
    ASSERT_TRUE(engine.LoadFromMemory(SkinEngineImage, static_cast<std::uint32_t>(SkinEngineImage_size)));
    // A count of exactly 1 shows the loader resolved the import once, through this platform.
    ASSERT_EQ(platform.bound, 1) << "the engine asks through its import of SystemParametersInfoW";
    ModuleAddress attach = engine.GetExportByName("SkinH_AttachRes");
    ASSERT_NE(attach, 0u);
    // Skin 4: rounded corners, a window region of its own; flat colours.
    const SkinBlockView& block = SkinBlocks[3];
    // The block's address and length go in as 32-bit values; 0 means the skin was attached.
    ASSERT_EQ(CallAddress(attach, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(block.data)),
                          static_cast<std::uint32_t>(block.length)),
              0u);
    // A positive corner radius means the skin gives the frame a region, which HasRegion tells
    // apart from the plain window.
    ASSERT_GT(BlockMetric(block.data, SKM_CORNER_RADIUS), 0);

    HINSTANCE instance = GetModuleHandleW(nullptr);
    HWND frame = CreateWindowExW(0, PlainFrameClass(), L"frame", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300, nullptr,
                                 nullptr, instance, nullptr);
    ASSERT_NE(frame, nullptr);
    HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 10, 200,
                                150, frame, nullptr, instance, nullptr);
    HWND button = CreateWindowExW(0, WC_BUTTONW, L"go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 220, 10, 80, 29,
                                  frame, nullptr, instance, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(button, nullptr);
    ShowWindow(frame, SW_SHOWNOACTIVATE);
    UpdateWindow(frame);

    const COLORREF skinList = BlockColour(block.data, SKC_LIST_BG);
    const COLORREF skinFace = BlockColour(block.data, SKC_BUTTON_FACE);
    // The skin colours must differ from the system's, or the checks could not tell the skinned
    // state from the plain one.
    ASSERT_NE(skinList, GetSysColor(COLOR_WINDOW));
    ASSERT_NE(skinFace, GetSysColor(COLOR_BTNFACE));

    const struct {
        const char* step;
        UINT message;
        WPARAM setting;
        bool on;
        bool skinned;
        // on is the answer given, skinned the expected state, asked the expected number of
        // queries. The first step reports high contrast on, but a wallpaper change is never asked
        // about, so the skin stays.
        int asked;
    } steps[] = {
        {"another setting changed: not asked", WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, true, true, 0},
        {"high contrast turned on", WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, true, false, 1},
        {"system colours changed, still on", WM_SYSCOLORCHANGE, 0, true, false, 1},
        {"system colours changed, off again", WM_SYSCOLORCHANGE, 0, false, true, 1},
        {"on once more", WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, true, false, 1},
        {"off once more", WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, false, true, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        highContrastOn = s.on;
        // Cleared per step so each count covers only this step's message. For example, the third
        // step leaves on true, is asked once and stays unskinned.
        questions = 0;
        SendMessageW(frame, s.message, s.setting, 0);
        EXPECT_EQ(questions, s.asked);
        // Everything was repainted before the message returned.
        EXPECT_FALSE(WaitsForPaint(frame));
        EXPECT_FALSE(WaitsForPaint(list));
        EXPECT_FALSE(WaitsForPaint(button));
        EXPECT_EQ(static_cast<COLORREF>(SendMessageW(list, LVM_GETBKCOLOR, 0, 0)),
                  s.skinned ? skinList : GetSysColor(COLOR_WINDOW));
        EXPECT_EQ(static_cast<COLORREF>(SendMessageW(list, LVM_GETTEXTCOLOR, 0, 0)),
                  s.skinned ? BlockColour(block.data, SKC_LIST_TEXT) : GetSysColor(COLOR_WINDOWTEXT));
        EXPECT_EQ(PrintedPixel(button, 8, 6) == skinFace, s.skinned);
        EXPECT_EQ(HasRegion(frame), s.skinned);
        // Colours the program sets meanwhile are the skin's only while it draws.
        SendMessageW(list, LVM_SETBKCOLOR, 0, RGB(1, 2, 3));
        EXPECT_EQ(static_cast<COLORREF>(SendMessageW(list, LVM_GETBKCOLOR, 0, 0)),
                  s.skinned ? skinList : RGB(1, 2, 3));
        // Puts back the colour the state expects, so the next step's checks reflect only the
        // engine's switch.
        SendMessageW(list, LVM_SETBKCOLOR, 0, s.skinned ? skinList : GetSysColor(COLOR_WINDOW));
    }
    // Destroying the frame also destroys the list and button, its children.
    DestroyWindow(frame);
}

}  // namespace
