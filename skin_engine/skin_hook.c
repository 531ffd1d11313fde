/*
 * The engine's entry, its one export, and the creation hook that puts the
 * skin's procedures in front of every window the attaching thread creates;
 * on unload, the hook and the procedures are taken away again.
 */
#include "engine_state.h"

#include <commctrl.h>

/* comctl32's InitCommonControls is bound by ordinal alone: the import
   library made from comctl32_ordinals.def names no routine. */

static HHOOK creationHook;

static void Detach(void);

/* The loader calls this with module handle 0: it is not used. */
BOOL WINAPI SkinEngineEntry(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)module;
    (void)reserved;
    if (reason == DLL_PROCESS_DETACH) Detach();
    return TRUE;
}

static int SameClass(const WCHAR* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        WCHAR x = *a, y = (WCHAR)(unsigned char)*b;
        if (x >= 'a' && x <= 'z') x = (WCHAR)(x - 32);
        if (y >= 'a' && y <= 'z') y = (WCHAR)(y - 32);
        if (x != y) return 0;
    }
    return *a == 0 && *b == 0;
}

static WindowKind KindOf(HWND hwnd, const CREATESTRUCTW* create) {
    WCHAR name[64];
    name[0] = 0;
    if (!GetClassNameW(hwnd, name, 64)) return WK_NONE;
    LONG style = create ? create->style : GetWindowLongW(hwnd, GWL_STYLE);
    if (SameClass(name, "SysTabControl32")) return WK_TAB;
    if (SameClass(name, "SysListView32")) return WK_LIST;
    if (SameClass(name, "SysHeader32")) return WK_HEADER;
    if (SameClass(name, "Edit")) return WK_EDIT;
    if (SameClass(name, "RichEdit20W") || SameClass(name, "RichEdit20A") || SameClass(name, "RICHEDIT50W"))
        return WK_RICH_EDIT;
    if (SameClass(name, "Static")) return WK_LABEL;
    if (SameClass(name, "Button")) {
        LONG type = style & BS_TYPEMASK;
        return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ? WK_BUTTON : WK_NONE;
    }
    /* Any other top-level window with a caption gets the skinned frame. */
    if (!(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION) return WK_FRAME;
    return WK_NONE;
}

static WNDPROC ProcFor(WindowKind kind) {
    switch (kind) {
        case WK_FRAME: return FrameProc;
        case WK_TAB: return TabProc;
        case WK_BUTTON: return ButtonProc;
        case WK_LIST: return ListProc;
        case WK_HEADER: return HeaderProc;
        case WK_EDIT:
        case WK_RICH_EDIT:
        case WK_LABEL: return EditProc;
        default: return 0;
    }
}

/* A parent answers its children's colour messages. When the program has put
   a procedure of its own in front of ours on that parent since we
   subclassed it, ours would never see them: a front procedure goes in front
   of the program's, once per window. */
static void KeepParentInFront(HWND parent) {
    SkinnedWindow* entry = FindSkinnedWindow(parent);
    if (!entry || entry->frontProc) return;
    WNDPROC current = (WNDPROC)GetWindowLongPtrW(parent, GWLP_WNDPROC);
    if (!current || current == entry->proc) return;
    WNDPROC stub = TakeProcStub(FrontProc);
    if (!stub) return;
    WNDPROC behind = (WNDPROC)SetWindowLongPtrW(parent, GWLP_WNDPROC, (LONG_PTR)stub);
    if (!behind) {
        ReleaseProcStub(stub);
        return;
    }
    entry->frontProc = stub;
    entry->frontNext = behind;
}

static void SkinNewWindow(HWND hwnd, const CREATESTRUCTW* create) {
    WindowKind kind = KindOf(hwnd, create);
    if (create && create->hwndParent && (create->style & WS_CHILD)) KeepParentInFront(create->hwndParent);
    if (kind == WK_NONE) return;
    SkinnedWindow* entry = AddSkinnedWindow(hwnd, kind);
    if (!entry) return;
    WNDPROC stub = TakeProcStub(ProcFor(kind));
    WNDPROC next = stub ? (WNDPROC)SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)stub) : 0;
    if (!next) {
        ReleaseProcStub(stub);
        RemoveSkinnedWindow(hwnd);
        return;
    }
    entry->proc = stub;
    entry->next = next;
}

static LRESULT CALLBACK CreationHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && wParam) {
        const CBT_CREATEWNDW* created = (const CBT_CREATEWNDW*)lParam;
        SkinNewWindow((HWND)wParam, created ? created->lpcs : 0);
    }
    return CallNextHookEx(creationHook, code, wParam, lParam);
}

LRESULT CallNext(SkinnedWindow* window, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && window->next) return CallWindowProcW(window->next, hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT ForwardNcDestroy(SkinnedWindow* entry, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC next = entry->next;
    /* Calls under way through the stubs have left them already. */
    ReleaseProcStub(entry->proc);
    if (entry->frontProc) ReleaseProcStub(entry->frontProc);
    RemoveSkinnedWindow(hwnd);
    return next ? CallWindowProcW(next, hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK FrontProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    SkinnedWindow* entry = FindSkinnedWindow(hwnd);
    WNDPROC next = entry ? entry->frontNext : 0;
    LRESULT result = 0;
    if (message != WM_NCDESTROY && HandleChildColours(hwnd, message, wParam, lParam, &result)) return result;
    if (next) return CallWindowProcW(next, hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

/* Attaches the skin in the block: stdcall (address, length), 0 on success.
   A block that fails any check changes nothing. */
__declspec(dllexport) unsigned WINAPI SkinH_AttachRes(const unsigned char* data, unsigned length) {
    Skin parsed;
    int result = ParseSkinBlock(data, length, &parsed);
    if (result != SKIN_OK) return (unsigned)result;
    InitCommonControls();
    if (!creationHook) {
        creationHook = SetWindowsHookExW(WH_CBT, CreationHookProc, 0, GetCurrentThreadId());
        if (!creationHook) return SKIN_ERROR_HOOK;
    }
    g_skin = parsed;
    MakeSkinObjects();
    return SKIN_OK;
}

/* Takes the engine's procedures out of a window. Where one of ours is still
   the window's current procedure, the procedure it replaced goes back.
   Where someone has put a procedure in front of ours since, that procedure
   keeps calling our stub: the stub then hands every message on to the
   procedure ours replaced, so the chain stays whole without us. The front
   procedure comes first, since it may stand in front of the other. */
static void PutBackProcedures(SkinnedWindow* entry) {
    HWND hwnd = entry->hwnd;
    if (entry->frontProc) {
        if ((WNDPROC)GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == entry->frontProc)
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)entry->frontNext);
        else
            PassProcStubTo(entry->frontProc, entry->frontNext);
    }
    if ((WNDPROC)GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == entry->proc)
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)entry->next);
    else
        PassProcStubTo(entry->proc, entry->next);
}

/* DLL_PROCESS_DETACH: the image is released right after this returns, so
   nothing may point into it any more: no hook, no window procedure. */
static void Detach(void) {
    if (creationHook && UnhookWindowsHookEx(creationHook)) creationHook = 0;
    ForEachSkinnedWindow(PutBackProcedures);
    ForgetAllSkinnedWindows();
    RetireProcStubs();
    DeleteSkinObjects();
}
