// The floors of the reader's start-up and memory figures: a bare Win32
// window program of our own, started the same way as the reader.
//
//   startup_floor.exe ROOT
//     opens one window and fetches the root page once with the same fetch;
//     when the page is in, the title turns to "startup_floor_listed", which
//     the benchmark's driver watches for, as it watches the reader's list.
//   startup_floor.exe ROOT CHAPTERS OUT_FILE
//     then also puts a rich edit of the chapter box's class in the window and
//     appends the paragraphs of chapters 1..CHAPTERS of ROOT to it as the
//     reader does, and writes "PRIVATE WORKING_SET TEXT_LENGTH" to OUT_FILE:
//     what the platform's box alone costs for the text the reader then holds.
#include <windows.h>
#include <psapi.h>
#include <richedit.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/site_catalogue.h"
#include "http/http_client.h"
#include "text/regex_object.h"

namespace {

LRESULT CALLBACK FloorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void AppendTo(HWND box, const Text& text) {
    std::wstring wide(text.size() + 1, L'\0');
    wide.resize(MultiByteToWideChar(936, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                    static_cast<int>(wide.size())));
    SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(INT_MAX), static_cast<LPARAM>(INT_MAX));
    SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

int BoxAlone(HWND window, const Text& root, int chapters, const char* outFile) {
    CoInitialize(nullptr);
    LoadLibraryA("riched20.dll");
    HWND box = CreateWindowExA(WS_EX_CLIENTEDGE, "RichEdit20W", "",
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY |
                                   ES_DISABLENOSCROLL,
                               220, 30, 330, 400, window, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!box) return 3;
    SendMessageW(box, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    for (int chapter = 1; chapter <= chapters; ++chapter) {
        RegexObject regex;
        regex.Create(SiteCatalogue::ChapterPattern, FetchPage(root + "chapter/" + std::to_string(chapter) + ".html"),
                     false, false, true, true);
        for (int i = 1; i <= regex.MatchCount(); ++i) AppendTo(box, regex.SubMatchText(i, 1) + "\r\n\r\n");
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    FILE* out = std::fopen(outFile, "w");
    if (!out) return 4;
    std::fprintf(out, "%lu %lu %ld\n", static_cast<unsigned long>(counters.PagefileUsage),
                 static_cast<unsigned long>(counters.WorkingSetSize),
                 static_cast<long>(SendMessageW(box, WM_GETTEXTLENGTH, 0, 0)));
    std::fclose(out);
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (__argc < 2) return 2;
    const Text root = __argv[1];
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = FloorProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "StartupFloor";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "StartupFloor", "startup floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  573, 489, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    if (FetchPage(root).empty()) return 2;
    SetWindowTextA(window, "startup_floor_listed");
    if (__argc >= 4) return BoxAlone(window, root, std::atoi(__argv[2]), __argv[3]);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
