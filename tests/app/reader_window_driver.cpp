// The eyes of a test driver outside Wine on a reader running in another
// process: finds the reader's window, reads how many rows its lists hold,
// tells where a row is on the screen (the driver clicks there with real X
// input) and closes the window with WM_CLOSE. It also keeps a small window of
// its own open, so that Wine's desktop stays up while readers come and go.
//
// One command a line on stdin, one answer a line on stdout:
//   window MS               wait for the reader's window   -> "window found" | "window none"
//   rows LIST MIN MS        wait for at least MIN rows     -> "rows N" (N as it stands, -1: no list)
//   selected LIST           the selected row (-1: none)    -> "selected N"
//   row-point LIST ROW      the middle of a row's left end -> "point X Y" (screen) | "error ..."
//   close                   posts WM_CLOSE                 -> "closed ROWS" (rows of 超级列表框_目录 just before)
//   listed-at LIST MS       window and a row, looked for each ms -> "at T" | "at none"
//   titled-at TITLE MS      a window of exactly that title       -> "at T" | "at none"
//                           (T: milliseconds since 1970 on the system clock, that the
//                           caller outside Wine shares, when it was first seen)
//   show-row LIST ROW       scrolls the row into view      -> "shown" | "error ..."
//   memory                  the reader's private bytes and working set -> "memory PRIVATE WS"
//   text-length             characters in 编辑框2           -> "text N"
//   quit
// LIST is categories (超级列表框_分类), novels (超级列表框_类别) or
// chapters (超级列表框_目录).
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "tests/app/find_reader.h"

namespace {

// The lists by their place on the tab control, as the reader's form puts them.
const std::map<std::string, POINT> kListPlaces = {
    {"categories", {2, 66}}, {"novels", {111, 66}}, {"chapters", {3, 23}}};

HWND reader = nullptr;

void Answer(const std::string& line) {
    std::cout << line << std::endl;
}

// The reader's window among the windows of the runtime's class.
HWND FindReaderWindow() {
    constexpr wchar_t kRuntimeWindowClass[] = L"QingheRuntimeWindow";
    HWND found = nullptr;
    for (HWND hwnd = FindWindowExW(nullptr, nullptr, kRuntimeWindowClass, nullptr); hwnd && !found;
         hwnd = FindWindowExW(nullptr, hwnd, kRuntimeWindowClass, nullptr)) {
        FindReader(hwnd, reinterpret_cast<LPARAM>(&found));
    }
    return found;
}

struct ListSearch {
    HWND tab;
    POINT place;
    HWND found;
};

BOOL CALLBACK FindList(HWND hwnd, LPARAM parameter) {
    auto* search = reinterpret_cast<ListSearch*>(parameter);
    char className[32] = {};
    GetClassNameA(hwnd, className, sizeof className);
    if (lstrcmpiA(className, WC_LISTVIEWA) != 0) return TRUE;
    RECT rect;
    GetWindowRect(hwnd, &rect);
    POINT topLeft{rect.left, rect.top};
    ScreenToClient(search->tab, &topLeft);
    if (topLeft.x == search->place.x && topLeft.y == search->place.y) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND List(const std::string& name) {
    auto place = kListPlaces.find(name);
    if (!reader || place == kListPlaces.end()) return nullptr;
    ListSearch search{FindWindowExA(reader, nullptr, WC_TABCONTROLA, nullptr), place->second, nullptr};
    if (!search.tab) return nullptr;
    EnumChildWindows(search.tab, FindList, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int RowCount(HWND list) {
    if (!list) return -1;
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutA(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 5000, &count)) return -1;
    return static_cast<int>(count);
}

template <typename Condition>
bool WaitFor(Condition condition, DWORD ms, DWORD everyMs = 10) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start >= ms) return false;
        Sleep(everyMs);
    }
}

// The middle of a row's first 20 pixels, on the screen.
bool RowPoint(HWND list, int row, POINT& point) {
    RECT listRect, headerRect;
    GetWindowRect(list, &listRect);
    HWND header = FindWindowExA(list, nullptr, WC_HEADERA, nullptr);
    if (!header || !GetWindowRect(header, &headerRect)) return false;
    // The height the list needs for one row more, without a pointer that
    // would have to cross into the reader's process.
    auto height = [&](int rows) {
        return static_cast<int>(HIWORD(SendMessageA(list, LVM_APPROXIMATEVIEWRECT, rows, MAKELPARAM(-1, -1))));
    };
    const int rowHeight = height(2) - height(1);
    if (rowHeight <= 0) return false;
    // Rows above the first one shown are scrolled away.
    const int top = static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
    if (row < top) return false;
    point.x = listRect.left + 10;
    point.y = headerRect.bottom + (row - top) * rowHeight + rowHeight / 2;
    return point.y < listRect.bottom;
}

std::string RowPoint(const std::string& name, int row) {
    HWND list = List(name);
    if (!list) return "error no list " + name;
    if (RowCount(list) <= row) return "error no row " + std::to_string(row);
    POINT point;
    if (!RowPoint(list, row, point)) return "error row not visible";
    return "point " + std::to_string(point.x) + " " + std::to_string(point.y);
}

std::string Close() {
    if (!reader || !IsWindow(reader)) return "error no window";
    const int chapters = RowCount(List("chapters"));
    if (!PostMessageA(reader, WM_CLOSE, 0, 0)) return "error PostMessage";
    return "closed " + std::to_string(chapters);
}

long long NowSince1970Ms() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks{{now.dwLowDateTime, now.dwHighDateTime}};
    return static_cast<long long>((ticks.QuadPart - 116444736000000000ULL) / 10000);
}

// Looks every millisecond: start-up figures are read from the answer.
template <typename Condition>
std::string SeenAt(Condition condition, DWORD ms) {
    return WaitFor(condition, ms, 1) ? "at " + std::to_string(NowSince1970Ms()) : "at none";
}

std::string Memory() {
    DWORD processId = 0;
    if (!reader || !GetWindowThreadProcessId(reader, &processId)) return "error no window";
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process) return "error OpenProcess";
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    const BOOL read = GetProcessMemoryInfo(process, &counters, sizeof counters);
    CloseHandle(process);
    if (!read) return "error GetProcessMemoryInfo";
    // PagefileUsage is the process's private committed memory (Wine leaves
    // PrivateUsage of the extended counters at 0).
    return "memory " + std::to_string(counters.PagefileUsage) + " " + std::to_string(counters.WorkingSetSize);
}

// The chapter box: the one rich edit child of the tab.
BOOL CALLBACK FindChapterBox(HWND hwnd, LPARAM found) {
    char className[32] = {};
    GetClassNameA(hwnd, className, sizeof className);
    if (std::string(className).rfind("RichEdit", 0) == 0) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

std::string TextLength() {
    HWND box = nullptr;
    if (reader) EnumChildWindows(reader, FindChapterBox, reinterpret_cast<LPARAM>(&box));
    if (!box) return "error no chapter box";
    DWORD_PTR length = 0;
    // In characters: through the ANSI message the box would count GBK bytes.
    if (!SendMessageTimeoutW(box, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 30000, &length)) return "error timeout";
    return "text " + std::to_string(length);
}

// The driver's own small window, on a thread that keeps answering messages.
DWORD WINAPI KeepAWindowOpen(LPVOID) {
    HWND own = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "driver", WS_POPUP | WS_VISIBLE, 0, 0, 8, 8, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!own) return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}

}  // namespace

int main() {
    CloseHandle(CreateThread(nullptr, 0, KeepAWindowOpen, nullptr, 0, nullptr));
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "window") {
            DWORD ms = 0;
            words >> ms;
            reader = nullptr;
            WaitFor([] { return EnumWindows(FindReader, reinterpret_cast<LPARAM>(&reader)), reader != nullptr; }, ms);
            Answer(reader ? "window found" : "window none");
        } else if (command == "rows") {
            std::string list;
            int minimum = 0;
            DWORD ms = 0;
            words >> list >> minimum >> ms;
            HWND hwnd = nullptr;
            WaitFor([&] { return (hwnd = List(list)) && RowCount(hwnd) >= minimum; }, ms);
            Answer("rows " + std::to_string(RowCount(hwnd)));
        } else if (command == "selected") {
            std::string list;
            words >> list;
            HWND hwnd = List(list);
            Answer("selected " + std::to_string(hwnd ? SendMessageA(hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                                     LVNI_SELECTED)
                                                      : -2));
        } else if (command == "row-point") {
            std::string list;
            int row = -1;
            words >> list >> row;
            Answer(RowPoint(list, row));
        } else if (command == "close") {
            Answer(Close());
        } else if (command == "listed-at") {
            std::string list;
            DWORD ms = 0;
            words >> list >> ms;
            // Looked for every millisecond while the reader starts: each look
            // asks the window server as little as it can, so that the
            // looking slows down what it times as little as it can (only
            // the runtime's windows are asked for their titles, and the list
            // once found is kept).
            HWND found = nullptr;
            Answer(SeenAt([&] {
                if (!reader || !IsWindow(reader)) {
                    reader = FindReaderWindow();
                    found = nullptr;
                }
                if (!found) found = List(list);
                return RowCount(found) > 0;
            }, ms));
        } else if (command == "titled-at") {
            std::string title;
            DWORD ms = 0;
            words >> title >> ms;
            Answer(SeenAt([&] { return FindWindowA(nullptr, title.c_str()) != nullptr; }, ms));
        } else if (command == "show-row") {
            std::string list;
            int row = -1;
            words >> list >> row;
            HWND hwnd = List(list);
            DWORD_PTR done = 0;
            Answer(hwnd && SendMessageTimeoutA(hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE, SMTO_NORMAL,
                                               5000, &done) && done
                       ? "shown"
                       : "error not shown");
        } else if (command == "memory") {
            Answer(Memory());
        } else if (command == "text-length") {
            Answer(TextLength());
        } else if (command == "quit") {
            break;
        } else {
            Answer("error unknown command " + command);
        }
    }
    return 0;
}
