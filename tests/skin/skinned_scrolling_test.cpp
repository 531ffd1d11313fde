// Scrolling with the mouse, the wheel and the keyboard on the reader's table of
// contents and chapter box (page 在线阅读), once without a skin and once
// with one, in the same process: the skin draws the scroll bars, the
// platform keeps doing the scrolling, so every input moves the view by as
// many lines in both. While the skin is attached, the bars on the screen
// hold the skin's colours only: after each input, and in the middle of a
// thumb drag, while the platform tracks the mouse.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/reader_window.h"
#include "module/skin.h"
#include "runtime/control_services.h"
#include "runtime/window_runtime.h"
#include "tests/app/real_input.h"
#include "tests/runtime/pump_until.h"
#include "tests/skin_engine/skin_block_reader.h"
#include "tests/support/test_site.h"
#include "window_capture.h"

extern "C" {
#include "skin_engine/scroll_bar_colours.h"
}

namespace {

struct Bar {
    RECT bar;  // screen coordinates
    int thumbTop, thumbBottom, arrow;
    POINT At(int along) const { return {(bar.left + bar.right) / 2, bar.top + along}; }
};

Bar VerticalBar(HWND hwnd) {
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetScrollBarInfo(hwnd, OBJID_VSCROLL, &info));
    Bar bar{info.rcScrollBar, info.xyThumbTop, info.xyThumbBottom, info.rcScrollBar.right - info.rcScrollBar.left};
    return bar;
}

int FirstLineShown(HWND hwnd, bool list) {
    return static_cast<int>(SendMessageW(hwnd, list ? LVM_GETTOPINDEX : EM_GETFIRSTVISIBLELINE, 0, 0));
}

// Pumps until nothing is left in the window thread's queue and nothing holds
// the mouse: the engine paints the bars again from a posted message, and a
// rich edit lays out what it was given as it paints.
void PumpUntilQuiet() {
    PumpUntil([] { return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_PAINT)) == 0 &&
                          GetCapture() == nullptr; },
              5000);
}

// Pumps until the input sent has been handled: the view has moved (or 3 s
// have passed, for an input that rightly moves nothing) and all is quiet.
void PumpUntilHandled(HWND hwnd, bool list, int before) {
    PumpUntil([&] { return FirstLineShown(hwnd, list) != before; }, 3000);
    PumpUntilQuiet();
}

// Pixels of the bar on the screen that are none of the skin's bar colours.
int ForeignBarPixels(HWND hwnd, const unsigned char* block) {
    RECT window;
    GetWindowRect(hwnd, &window);
    const Bar bar = VerticalBar(hwnd);
    const int width = bar.bar.right - bar.bar.left, height = bar.bar.bottom - bar.bar.top;
    HDC windowDc = GetWindowDC(hwnd);
    const WindowCapture capture = PaintedPixels(width, height, [&](HDC memory) {
        BitBlt(memory, 0, 0, width, height, windowDc, bar.bar.left - window.left, bar.bar.top - window.top, SRCCOPY);
    });
    ReleaseDC(hwnd, windowDc);
    const int slots[] = {SCROLL_BAR_TRACK, SCROLL_BAR_THUMB, SCROLL_BAR_THUMB_PRESSED, SCROLL_BAR_ARROW,
                         SCROLL_BAR_ARROW_PRESSED};
    int foreign = 0;
    for (std::uint32_t pixel : capture.pixels) {
        bool own = false;
        for (int slot : slots) {
            const COLORREF colour = BlockColour(block, slot);
            own = own || (std::abs(static_cast<int>((pixel >> 16) & 0xFF) - GetRValue(colour)) <= 8 &&
                          std::abs(static_cast<int>((pixel >> 8) & 0xFF) - GetGValue(colour)) <= 8 &&
                          std::abs(static_cast<int>(pixel & 0xFF) - GetBValue(colour)) <= 8);
        }
        foreign += !own;
    }
    return foreign;
}

struct Input {
    const char* name;
    // Gives the input to the control from a thread of its own, since the
    // window's thread stays inside the platform's tracking of a pressed
    // button until it is released; `during` runs while a drag holds it.
    std::function<void(HWND, const std::function<void()>& during)> give;
    bool needsFocus = false;
};

const Input kInputs[] = {
    {"a click on the down arrow",
     [](HWND hwnd, const std::function<void()>&) {
         const Bar bar = VerticalBar(hwnd);
         real_input::Click(bar.At(bar.bar.bottom - bar.bar.top - bar.arrow / 2));
     }},
    {"a click on the track below the thumb",
     [](HWND hwnd, const std::function<void()>&) {
         const Bar bar = VerticalBar(hwnd);
         real_input::Click(bar.At((bar.thumbBottom + bar.bar.bottom - bar.bar.top - bar.arrow) / 2));
     }},
    {"the thumb dragged down",
     [](HWND hwnd, const std::function<void()>& during) {
         const Bar bar = VerticalBar(hwnd);
         POINT at = bar.At((bar.thumbTop + bar.thumbBottom) / 2);
         real_input::Send({real_input::MoveTo(at), real_input::Button(MOUSEEVENTF_LEFTDOWN)});
         for (int step = 0; step < 4; ++step) {
             at.y += 20;
             real_input::Send({real_input::MoveTo(at)});
             Sleep(80);
         }
         during();
         real_input::Send({real_input::Button(MOUSEEVENTF_LEFTUP)});
     }},
    // The wheel and keys go to the focus of the foreground window, which
    // other tests' windows take now and then while they open: they are
    // posted to the control as the system delivers them, through the same
    // procedures.
    {"a turn of the wheel",
     [](HWND hwnd, const std::function<void()>&) {
         RECT client;
         GetClientRect(hwnd, &client);
         POINT centre{client.right / 2, client.bottom / 2};
         ClientToScreen(hwnd, &centre);
         PostMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                      MAKELPARAM(centre.x, centre.y));
     }},
    // The first press moves the focus to the last row shown, the second scrolls.
    {"the Page Down key",
     [](HWND hwnd, const std::function<void()>&) {
         const LPARAM scanCode = static_cast<LPARAM>(MapVirtualKeyW(VK_NEXT, MAPVK_VK_TO_VSC)) << 16;
         for (int press = 0; press < 2; ++press) {
             PostMessageW(hwnd, WM_KEYDOWN, VK_NEXT, scanCode | 1);
             PostMessageW(hwnd, WM_KEYUP, VK_NEXT, scanCode | 1 | (1u << 30) | (1u << 31));
         }
     },
     true},
};

constexpr int kInputCount = sizeof kInputs / sizeof kInputs[0];

// Lines each input moved the table of contents and the chapter box by.
struct Moves {
    int list[kInputCount] = {};
    int edit[kInputCount] = {};
};

Moves ScrollTheReadingPage(int skin, std::vector<std::string>* foreign) {
    if (skin) {
        SkinEngineModule = std::make_unique<MemoryModule>();
        LoadSkinEngine();
        ApplySkin(skin);
    }
    Moves moves;
    ReaderWindow reader(SiteCatalogue{TestSiteAddress()});
    EXPECT_TRUE(reader.Load());
    HWND main = reader.GetWindow().Handle();
    PumpUntil([&] { return ListViewRowCount(reader.Find("超级列表框_分类")) > 0; });
    TabSelectPage(reader.Find("选择夹1"), 1);
    Control contents = reader.Find("超级列表框_目录");
    Control chapter = reader.Find("编辑框2");
    for (int row = 0; row < 300; ++row) {
        ListViewSetCellText(contents, ListViewAppendRow(contents), 0, "第" + std::to_string(row + 1) + "章");
    }
    Text text;
    for (int line = 0; line < 300; ++line) text += "第" + std::to_string(line + 1) + "行\r\n";
    EditAppendText(chapter, text);
    SetWindowPos(main, HWND_TOPMOST, 16, 16, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(main);
    PumpUntil([&] { return GetForegroundWindow() == main; }, 5000);
    PumpFor(200);
    const unsigned char* block = skin ? SkinBlocks[skin - 1].data : nullptr;
    for (bool list : {true, false}) {
        HWND hwnd = list ? contents.Handle() : chapter.Handle();
        for (int i = 0; i < kInputCount; ++i) {
            const std::string what = std::string(list ? "table of contents, " : "chapter box, ") + kInputs[i].name;
            SendMessageW(hwnd, WM_VSCROLL, SB_TOP, 0);
            SetFocus(main);
            PumpUntilQuiet();
            // Other tests open windows meanwhile, and on a display without a
            // window manager a window mapped later lies above this one,
            // topmost or not, and takes the clicks aimed at it: the window is
            // raised again and takes the foreground back before every input.
            SetWindowPos(main, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
            if (kInputs[i].needsFocus) SetFocus(hwnd);
            if (!PumpUntil([&] {
                    if (GetForegroundWindow() != main) SetForegroundWindow(main);
                    return GetForegroundWindow() == main;
                }, 5000)) {
                ADD_FAILURE() << what << ": the window could not take the foreground";
                continue;
            }
            const int before = FirstLineShown(hwnd, list);
            std::atomic<bool> given{false};
            std::thread giver([&] {
                kInputs[i].give(hwnd, [&] {
                    // The window's thread draws over the platform's bar once
                    // it has handled the last move, which this thread cannot
                    // see: it looks until the bar is the skin's.
                    if (!block) return;
                    const DWORD start = GetTickCount();
                    while (ForeignBarPixels(hwnd, block) > 0) {
                        if (GetTickCount() - start > 3000) {
                            foreign->push_back(what + " (during the drag)");
                            break;
                        }
                        Sleep(20);
                    }
                });
                given = true;
            });
            PumpUntil([&] { return given.load(); }, 10000);
            giver.join();
            PumpUntilHandled(hwnd, list, before);
            (list ? moves.list : moves.edit)[i] = FirstLineShown(hwnd, list) - before;
            if (block && ForeignBarPixels(hwnd, block) > 0) foreign->push_back(what);
        }
    }
    DestroyWindow(main);
    DropQuitMessage();
    return moves;
}

class SkinnedScrollingTest : public testing::TestWithParam<int> {};

TEST_P(SkinnedScrollingTest, EveryInputScrollsAsFarAsWithoutTheSkinAndTheBarsKeepTheSkin) {
    StartRuntime();
    std::vector<std::string> none, foreign;
    const Moves plain = ScrollTheReadingPage(0, &none);
    const Moves skinned = ScrollTheReadingPage(GetParam(), &foreign);
    for (int i = 0; i < kInputCount; ++i) {
        std::printf("%-40s table of contents %3d / %3d lines, chapter box %3d / %3d lines (unskinned / skinned)\n",
                    kInputs[i].name, plain.list[i], skinned.list[i], plain.edit[i], skinned.edit[i]);
        SCOPED_TRACE(kInputs[i].name);
        // Each input moves both views: otherwise the comparison shows nothing.
        EXPECT_GT(plain.list[i], 0);
        EXPECT_GT(plain.edit[i], 0);
        EXPECT_EQ(skinned.list[i], plain.list[i]);
        EXPECT_EQ(skinned.edit[i], plain.edit[i]);
    }
    for (const std::string& what : foreign) ADD_FAILURE() << "bar not in the skin's colours after " << what;
}

// The program's skin, and a dark one.
INSTANTIATE_TEST_SUITE_P(Skins, SkinnedScrollingTest, testing::Values(3, 4));

}  // namespace
