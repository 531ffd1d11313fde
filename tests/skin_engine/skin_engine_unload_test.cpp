// Unloading the engine after it has skinned windows of every kind: nothing
// may point into its released image afterwards. Windows where its procedure
// was the current one get their own procedure back; where the program put a
// procedure in front of the engine's (as the window runtime does with tabs
// and edit boxes), that procedure stays and its messages still reach the
// window's own. New windows are left alone, and the engine's GDI objects are
// gone. With an engine that leaves its hook and procedures in place, this
// test crashes.
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "module/call_address.h"
#include "module/memory_module.h"
#include "module/win32_module_platform.h"
#include "painted_pixel.h"
#include "plain_frame.h"
#include "skin_block_reader.h"
#include "skin_engine/skin_data.h"

extern "C" {
#include "skin_engine/skin_format.h"
}

namespace {

// A procedure of the program put in front of a window's after the engine
// subclassed it, kept per window and put back on WM_NCDESTROY, as the
// window runtime does. Layers tell apart procedures put on one window.
template <int Layer>
class ProgramSubclass {
public:
    static void Install(HWND hwnd) {
        previous_[hwnd] = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc));
    }
    static int Calls(HWND hwnd) { return calls_[hwnd]; }
    static WNDPROC Procedure() { return Proc; }
    static WNDPROC Previous(HWND hwnd) { return previous_[hwnd]; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        ++calls_[hwnd];
        WNDPROC previous = previous_[hwnd];
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
            previous_.erase(hwnd);
        }
        return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    }
    static inline std::map<HWND, WNDPROC> previous_;
    static inline std::map<HWND, int> calls_;
};
using Subclass = ProgramSubclass<0>;
// Put in front of the engine's front procedure on a parent.
using LateSubclass = ProgramSubclass<1>;

WNDPROC CurrentProcedure(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)); }
WNDPROC ClassProcedure(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetClassLongPtrW(hwnd, GCLP_WNDPROC)); }

// One window of each kind the engine skins, on a captioned frame.
struct Windows {
    HWND frame, tab, button, list, header, edit, richEdit, label;

    std::vector<HWND> All() const { return {frame, tab, button, list, header, edit, richEdit, label}; }
    // Those where the program's procedure stands in front of the engine's
    // (on the tab, also in front of the engine's front procedure).
    std::vector<HWND> SubclassedByTheProgram() const { return {frame, tab, edit}; }
    std::vector<HWND> SkinnedOnly() const { return {button, list, header, richEdit, label}; }
};

HWND Child(const wchar_t* windowClass, const wchar_t* text, DWORD style, HWND parent, int x, int y, int width,
           int height) {
    return CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

// subclass: the program puts its procedure in front of the frame, the tab
// and the edit right after creating each, before their children come (the
// engine then puts a front procedure on the frame and the tab), and one
// more on the tab at the end.
// A shown frame costs Wine a window on the display, about a second.
Windows MakeWindows(bool subclass, bool shown = true) {
    Windows w{};
    w.frame = CreateWindowExW(0, PlainFrameClass(), L"frame", WS_OVERLAPPEDWINDOW | (shown ? WS_VISIBLE : 0), 20, 20,
                              460, 360,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (subclass) Subclass::Install(w.frame);
    w.tab = Child(WC_TABCONTROLW, L"", WS_CLIPCHILDREN, w.frame, 4, 4, 440, 320);
    if (subclass) Subclass::Install(w.tab);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(L"page");
    SendMessageW(w.tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    w.button = Child(L"Button", L"go", BS_PUSHBUTTON, w.tab, 10, 30, 80, 28);
    w.list = Child(WC_LISTVIEWW, L"", LVS_REPORT, w.tab, 10, 64, 200, 120);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 120;
    column.pszText = const_cast<wchar_t*>(L"title");
    SendMessageW(w.list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    for (int row = 0; row < 3; ++row) {
        LVITEMW line{};
        line.mask = LVIF_TEXT;
        line.iItem = row;
        line.pszText = const_cast<wchar_t*>(L"row");
        SendMessageW(w.list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&line));
    }
    w.header = reinterpret_cast<HWND>(SendMessageW(w.list, LVM_GETHEADER, 0, 0));
    w.edit = Child(L"Edit", L"text", WS_BORDER, w.tab, 220, 30, 200, 24);
    if (subclass) Subclass::Install(w.edit);
    w.richEdit = Child(L"RichEdit20W", L"rich", ES_MULTILINE, w.tab, 220, 64, 200, 120);
    w.label = Child(L"Static", L"label", 0, w.tab, 10, 200, 200, 20);
    if (subclass) LateSubclass::Install(w.tab);
    return w;
}

// Lets the thread handle what has been posted to it, until nothing is left.
void HandlePostedMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// What hwnd paints for message, and what its own class procedure paints.
struct Painted {
    COLORREF throughTheWindow;
    COLORREF byItsOwnProcedure;
};
Painted PaintBothWays(HWND hwnd, UINT message, int x, int y) {
    WPARAM flags = message == WM_PRINTCLIENT ? PRF_CLIENT : 0;
    return {PaintedPixel(hwnd, x, y,
                         [&](HDC dc) { SendMessageW(hwnd, message, reinterpret_cast<WPARAM>(dc), flags); }),
            PaintedPixel(hwnd, x, y, [&](HDC dc) {
                CallWindowProcW(ClassProcedure(hwnd), hwnd, message, reinterpret_cast<WPARAM>(dc), flags);
            })};
}

class SkinEngineUnloadTest : public testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
        InitCommonControlsEx(&controls);
        ASSERT_NE(LoadLibraryW(L"riched20.dll"), nullptr);
        ASSERT_TRUE(engine.LoadFromMemory(SkinEngineImage, static_cast<std::uint32_t>(SkinEngineImage_size)));
        ModuleAddress attach = engine.GetExportByName("SkinH_AttachRes");
        ASSERT_NE(attach, 0u);
        const SkinBlockView& block = SkinBlocks[6];  // skin 7: flat colours, no texture
        ASSERT_EQ(CallAddress(attach, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(block.data)),
                              static_cast<std::uint32_t>(block.length)),
                  0u);
    }

    const unsigned char* Block() const { return SkinBlocks[6].data; }

    MemoryModule engine{SystemModulePlatform()};
};

TEST_F(SkinEngineUnloadTest, WindowsOutliveTheEngineWithTheirOwnProcedures) {
    const Windows old = MakeWindows(true);
    for (HWND hwnd : old.All()) ASSERT_NE(hwnd, nullptr);
    HandlePostedMessages();

    // Skinned: no window has its class's procedure; behind the program's
    // procedure stands the engine's.
    for (HWND hwnd : old.SkinnedOnly()) EXPECT_NE(CurrentProcedure(hwnd), ClassProcedure(hwnd)) << hwnd;
    for (HWND hwnd : old.SubclassedByTheProgram()) EXPECT_NE(Subclass::Previous(hwnd), ClassProcedure(hwnd));
    // On the tab: the late procedure, the engine's front one, the first one.
    ASSERT_EQ(CurrentProcedure(old.tab), LateSubclass::Procedure());
    EXPECT_NE(LateSubclass::Previous(old.tab), Subclass::Procedure());
    EXPECT_EQ(PaintBothWays(old.button, WM_PRINTCLIENT, 40, 3).throughTheWindow,
              BlockColour(Block(), SKC_BUTTON_FACE));
    // The engine's brushes, as the skinned tab answers for its children.
    HDC dc = GetDC(old.tab);
    const auto editBrush = reinterpret_cast<HGDIOBJ>(
        SendMessageW(old.tab, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(old.edit)));
    const auto labelBrush = reinterpret_cast<HGDIOBJ>(
        SendMessageW(old.tab, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(old.label)));
    ASSERT_EQ(GetObjectType(editBrush), static_cast<DWORD>(OBJ_BRUSH));
    ASSERT_EQ(GetObjectType(labelBrush), static_cast<DWORD>(OBJ_BRUSH));

    engine.Unload();
    ASSERT_EQ(engine.GetModuleBase(), 0u);

    // Where the engine's procedure was current, the window's own is back
    // (the front procedure on the frame too); where the program's stood in
    // front, the program's is still current.
    for (HWND hwnd : old.SkinnedOnly()) EXPECT_EQ(CurrentProcedure(hwnd), ClassProcedure(hwnd)) << hwnd;
    EXPECT_EQ(CurrentProcedure(old.frame), Subclass::Procedure());
    EXPECT_EQ(CurrentProcedure(old.edit), Subclass::Procedure());
    EXPECT_EQ(CurrentProcedure(old.tab), LateSubclass::Procedure());
    EXPECT_EQ(GetObjectType(editBrush), 0u);
    EXPECT_EQ(GetObjectType(labelBrush), 0u);

    // Answers come from the windows' own procedures, through the program's
    // where it stands in front.
    const int tabCalls = Subclass::Calls(old.tab);
    const int lateTabCalls = LateSubclass::Calls(old.tab);
    EXPECT_EQ(SendMessageW(old.tab, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(old.edit)),
              CallWindowProcW(ClassProcedure(old.tab), old.tab, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(old.edit)));
    EXPECT_GT(LateSubclass::Calls(old.tab), lateTabCalls);
    EXPECT_GT(Subclass::Calls(old.tab), tabCalls);
    ReleaseDC(old.tab, dc);
    SendMessageW(old.list, LVM_SETBKCOLOR, 0, RGB(1, 2, 3));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageW(old.list, LVM_GETBKCOLOR, 0, 0)), RGB(1, 2, 3));
    const struct {
        const char* name;
        HWND hwnd;
        UINT message;
        int x, y;
    } paintings[] = {
        {"frame", old.frame, WM_ERASEBKGND, 450, 340},
        {"tab", old.tab, WM_PRINTCLIENT, 430, 300},
        {"button", old.button, WM_PRINTCLIENT, 40, 3},
        {"header", old.header, WM_PRINTCLIENT, 20, 2},
        {"edit", old.edit, WM_PRINTCLIENT, 100, 10},
    };
    for (const auto& p : paintings) {
        SCOPED_TRACE(p.name);
        Painted painted = PaintBothWays(p.hwnd, p.message, p.x, p.y);
        EXPECT_EQ(painted.throughTheWindow, painted.byItsOwnProcedure);
    }
    EXPECT_NE(PaintBothWays(old.button, WM_PRINTCLIENT, 40, 3).throughTheWindow,
              BlockColour(Block(), SKC_BUTTON_FACE));

    // Painting, sizing, the mouse, the caption: everything the engine's
    // procedures used to see.
    RedrawWindow(old.frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SetWindowPos(old.frame, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowTextW(old.frame, L"after");
    SendMessageW(old.frame, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(old.frame, WM_NCPAINT, 1, 0);
    SendMessageW(old.frame, WM_NCHITTEST, 0, MAKELPARAM(100, 30));
    SendMessageW(old.frame, WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(100, 30));
    const int frameCalls = Subclass::Calls(old.frame);
    const int editCalls = Subclass::Calls(old.edit);
    for (HWND hwnd : {old.button, old.tab, old.header, old.list, old.edit, old.richEdit, old.label}) {
        SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(150, 60));
    }
    SendMessageW(old.edit, WM_KEYDOWN, VK_END, 0);
    SendMessageW(old.button, BM_CLICK, 0, 0);
    RedrawWindow(old.frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HandlePostedMessages();
    EXPECT_GT(Subclass::Calls(old.frame), frameCalls);
    EXPECT_GT(Subclass::Calls(old.edit), editCalls);

    // New windows: no hook skins them any more.
    const Windows fresh = MakeWindows(false);
    for (HWND hwnd : fresh.All()) {
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(CurrentProcedure(hwnd), ClassProcedure(hwnd)) << hwnd;
    }
    RedrawWindow(fresh.frame, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HandlePostedMessages();

    // Destruction: the program's procedures put back what they replaced and
    // pass WM_NCDESTROY on, as the window runtime does.
    DestroyWindow(old.frame);
    DestroyWindow(fresh.frame);
    HandlePostedMessages();
    for (HWND hwnd : old.All()) EXPECT_FALSE(IsWindow(hwnd));
    for (HWND hwnd : fresh.All()) EXPECT_FALSE(IsWindow(hwnd));
}

// Windows destroyed while the engine is loaded leave nothing behind either:
// their places are reused, and an unload with no window left skinned puts
// nothing back.
TEST_F(SkinEngineUnloadTest, WindowsThatCameAndWentBeforeTheUnloadLeaveNothing) {
    // More windows and procedures than the engine has places for at once.
    for (int round = 0; round < 150; ++round) {
        const Windows w = MakeWindows(round % 2 == 0, false);
        ASSERT_NE(w.frame, nullptr);
        EXPECT_NE(CurrentProcedure(w.button), ClassProcedure(w.button));
        DestroyWindow(w.frame);
    }
    HandlePostedMessages();
    engine.Unload();
    const Windows fresh = MakeWindows(true);
    for (HWND hwnd : fresh.SkinnedOnly()) EXPECT_EQ(CurrentProcedure(hwnd), ClassProcedure(hwnd)) << hwnd;
    RedrawWindow(fresh.frame, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HandlePostedMessages();
    DestroyWindow(fresh.frame);
    EXPECT_FALSE(IsWindow(fresh.frame));
}

}  // namespace
