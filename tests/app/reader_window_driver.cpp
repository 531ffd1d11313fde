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
//   quit
// LIST is categories (超级列表框_分类), novels (超级列表框_类别) or
// chapters (超级列表框_目录).
#include <windows.h>
#include <commctrl.h>

#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

// The lists by their place on the tab control, as the reader's form puts them.
const std::map<std::string, POINT> kListPlaces = {
    {"categories", {2, 66}}, {"novels", {111, 66}}, {"chapters", {3, 23}}};

HWND reader = nullptr;

void Answer(const std::string& line) {
    std::cout << line << std::endl;
}

BOOL CALLBACK FindReader(HWND hwnd, LPARAM found) {
    char title[64] = {};
    GetWindowTextA(hwnd, title, sizeof title);
    if (IsWindowVisible(hwnd) && std::string(title).rfind("青禾小说阅读器", 0) == 0) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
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
bool WaitFor(Condition condition, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start >= ms) return false;
        Sleep(10);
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
    point.x = listRect.left + 10;
    point.y = headerRect.bottom + row * rowHeight + rowHeight / 2;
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
        } else if (command == "quit") {
            break;
        } else {
            Answer("error unknown command " + command);
        }
    }
    return 0;
}
