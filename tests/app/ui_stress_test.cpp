// Random real input on a ReaderWindow while the site answers every request
// after a random delay. Another thread of the test injects mouse and key
// input with SendInput: double-clicks on rows and on the empty areas of the
// three lists, searches, typed search keys and tab switches, so that events
// arrive while the window's thread is inside a fetch and run nested inside
// the running handler, and tables of contents load on workers meanwhile.
// After every batch, once everything has fallen quiet, the window must be
// whole: open, no message box, the hand-over label hidden, the novel list
// exactly the rows of one page, that of the category or search started
// last; the table of contents exactly one novel's, that of the address
// handed over last; the chapter box whole chapters, those double-clicked, in
// the order they were.
//
// The events are a function of the seed alone; the site draws its delays
// from the same seed. QH_STRESS_SEED=N runs another seed (a failure prints
// the one to give).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/handler_watch.h"
#include "tests/app/novel_list_user_input.h"
#include "tests/app/program_threads.h"
#include "tests/app/real_input.h"
#include "tests/app/site_traffic.h"

namespace {

constexpr unsigned kDefaultSeed = 20240611;
constexpr std::size_t kEvents = 500;
constexpr int kBatch = 25;
constexpr int kMaxSiteDelayMs = 300;
constexpr int kMaxGapMs = 60;  // between two events of the user, mostly
const char kFixture[] = "stress";

using ChapterRow = std::pair<Text, Text>;  // title, address

bool EndsWith(const Text& text, const Text& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

unsigned StressSeed() {
    char value[32] = {};
    DWORD length = GetEnvironmentVariableA("QH_STRESS_SEED", value, sizeof(value));
    if (length > 0 && length < sizeof(value)) return static_cast<unsigned>(std::strtoul(value, nullptr, 10));
    return kDefaultSeed;
}

// The lists, in the order of the form's pages.
enum ListId { kCategories, kNovels, kChapters, kListCount };
const char* const kListNames[kListCount] = {"超级列表框_分类", "超级列表框_类别", "超级列表框_目录"};
// Row slots a double-click aims at: the most rows a page of the fixture
// gives the list, and two more below them.
const int kRowSlots[kListCount] = {4 + 2, 6 + 2, 5 + 2};

enum class EventKind { RowDoubleClick, EmptyAreaDoubleClick, Search, TypedSearch, TabSwitch };
const std::pair<EventKind, const char*> kKindNames[] = {
    {EventKind::RowDoubleClick, "double-click on a row"},
    {EventKind::EmptyAreaDoubleClick, "double-click on an empty area"},
    {EventKind::Search, "search (key set, button clicked)"},
    {EventKind::TypedSearch, "search (keys typed, button clicked)"},
    {EventKind::TabSwitch, "tab switch"},
};

struct Event {
    EventKind kind = EventKind::TabSwitch;
    ListId list = kCategories;  // double-clicks
    int slot = 0;               // row double-clicks
    Text key;                   // searches
    std::vector<WORD> keys;     // typed searches: keys pressed in the box
    int page = 0;               // tab switches
    int gapMs = 0;              // pause after the event
};

// The page of the form each list is on.
int PageOf(ListId list) { return list == kChapters ? 1 : 0; }

std::vector<Event> MakeEvents(unsigned seed) {
    static const Text kKeys[] = {"青", "山", "云", "ab", "a", "b", "青山", "记", "风", "不存在", "", " "};
    // Out of 100: double-clicks on rows of each list, on an empty area, the
    // two kinds of search, tab switches. A category or a search empties the
    // novel list until its page has come, so they are rarer than the
    // double-clicks that need a filled list.
    constexpr int kRowWeights[kListCount] = {12, 24, 24};
    constexpr int kEmptyArea = 6, kSearch = 10, kTypedSearch = 6;
    std::mt19937 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<Event> events;
    auto add = [&](Event e) {
        // Mostly quick in a row, now and then a pause long enough for the
        // pages asked for to come, so that the lists fill between bursts.
        e.gapMs = below(100) < 85 ? below(kMaxGapMs + 1) : 150 + below(251);
        events.push_back(std::move(e));
    };
    auto aimAt = [&](ListId list) {
        // Half the time the user first turns to the list's page; the rest
        // of the time the click lands on whatever the page shown has there.
        if (below(2) == 0) {
            Event turn;
            turn.page = PageOf(list);
            add(turn);
        }
    };
    while (events.size() < kEvents) {
        Event e;
        int roll = below(100);
        for (int list = 0; list < kListCount && e.kind == EventKind::TabSwitch; ++list) {
            if (roll < kRowWeights[list]) {
                e.kind = EventKind::RowDoubleClick;
                e.list = static_cast<ListId>(list);
                e.slot = below(kRowSlots[list]);
            }
            roll -= kRowWeights[list];
        }
        if (e.kind == EventKind::RowDoubleClick) {
            aimAt(e.list);
        } else if (roll < kEmptyArea) {
            e.kind = EventKind::EmptyAreaDoubleClick;
            e.list = static_cast<ListId>(below(kListCount));
            aimAt(e.list);
        } else if ((roll -= kEmptyArea) < kSearch) {
            e.kind = EventKind::Search;
            e.key = kKeys[below(static_cast<int>(std::size(kKeys)))];
        } else if ((roll -= kSearch) < kTypedSearch) {
            // The box emptied, then one or two letters typed.
            e.kind = EventKind::TypedSearch;
            e.keys.push_back(VK_END);
            e.keys.insert(e.keys.end(), 8, VK_BACK);
            for (int n = 1 + below(2); n > 0; --n) e.keys.push_back(below(2) ? 'A' : 'B');
        } else {
            e.page = below(2);
        }
        add(std::move(e));
    }
    return events;
}

// ---- what a quiet window must show -------------------------------------

// "…/NAME-K-of-N.EXT" → NAME, K, N.
bool ParseRanked(const Text& address, Text& name, int& k, int& n) {
    std::size_t slash = address.rfind('/');
    std::size_t dot = address.rfind('.');
    if (slash == Text::npos || dot == Text::npos || dot < slash) return false;
    Text last = address.substr(slash + 1, dot - slash - 1);
    std::size_t of = last.rfind("-of-");
    if (of == Text::npos) return false;
    std::size_t dash = last.rfind('-', of - 1);
    if (dash == Text::npos) return false;
    name = last.substr(0, dash);
    k = std::atoi(last.substr(dash + 1, of - dash - 1).c_str());
    n = std::atoi(last.substr(of + 4).c_str());
    return true;
}

Text HexToText(const Text& hex) {
    Text text;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        text += static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
    return text;
}

// The rows of 超级列表框_类别 are those of one category or search page, all
// of them, in page order. Returns the page ("c2", "s…") or "" for no rows.
::testing::AssertionResult IsOneNovelPage(const std::vector<NovelRow>& rows, const Text& root, Text& page) {
    page.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const NovelRow& row = rows[i];
        Text name;
        int k = 0, n = 0;
        if (!ParseRanked(row.cover, name, k, n))
            return ::testing::AssertionFailure() << "row " << i << ": cover " << row.cover;
        if (i == 0) page = name;
        if (name != page || k != static_cast<int>(i) + 1 || n != static_cast<int>(rows.size()))
            return ::testing::AssertionFailure() << "row " << i << " is " << name << " " << k << " of " << n
                                                 << " in a list of " << rows.size() << " rows that began with "
                                                 << page;
        // The cells of one row belong to one novel.
        const Text number = row.author.substr(std::string("作者").size());
        if (row.address != root + "novel/" + number + ".html" || row.author != "作者" + number)
            return ::testing::AssertionFailure() << "row " << i << ": " << row.address << " by " << row.author;
        if (page[0] == 's' && !ContainsText(row.title, HexToText(page.substr(1))))
            return ::testing::AssertionFailure() << "row " << i << ": " << row.title << " on " << page;
    }
    return ::testing::AssertionSuccess();
}

// The rows of 超级列表框_目录 are one novel's whole table of contents.
// Returns the novel's number, 0 for no rows.
::testing::AssertionResult IsOneTableOfContents(const std::vector<ChapterRow>& rows, int& novel) {
    novel = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Text name;
        int c = 0, m = 0;
        if (!ParseRanked(rows[i].second, name, c, m))
            return ::testing::AssertionFailure() << "row " << i << ": " << rows[i].second;
        int number = std::atoi(name.c_str());
        if (i == 0) novel = number;
        if (number != novel || c != static_cast<int>(i) + 1 || m != static_cast<int>(rows.size()))
            return ::testing::AssertionFailure() << "row " << i << " is chapter " << c << " of " << m << " of novel "
                                                 << number << " in a list of " << rows.size()
                                                 << " rows that began with novel " << novel;
        if (!EndsWith(rows[i].first, "·" + std::to_string(c)))
            return ::testing::AssertionFailure() << "row " << i << " titled " << rows[i].first;
    }
    return ::testing::AssertionSuccess();
}

Text ExpectedParagraph(int novel, int chapter, int p, int count) {
    char text[128];
    std::snprintf(text, sizeof(text), "〔%d-%d〕%d/%d 第%d部第%d章第%d段。", novel, chapter, p, count, novel, chapter, p);
    return text;
}

// The chapter box holds whole chapters, one after the other: each
// paragraph complete and followed by a blank line, each chapter's
// paragraphs all there and in order. Gives the chapters (novel, chapter) in
// the order they stand.
::testing::AssertionResult IsWholeChapters(const Text& box, std::vector<std::pair<int, int>>& chapters) {
    chapters.clear();
    const Text separator = "\r\n\r\n";
    if (!box.empty() && !EndsWith(box, separator))
        return ::testing::AssertionFailure() << "the box ends in mid-paragraph: …" << box.substr(box.size() - 40);
    int next = 1, count = 0;  // in the chapter being read
    std::size_t at = 0;
    while (at < box.size()) {
        std::size_t end = box.find(separator, at);
        const Text paragraph = box.substr(at, end - at);
        at = end + separator.size();
        int n = 0, c = 0, p = 0, of = 0;
        if (std::sscanf(paragraph.c_str(), "〔%d-%d〕%d/%d", &n, &c, &p, &of) != 4 ||
            paragraph != ExpectedParagraph(n, c, p, of))
            return ::testing::AssertionFailure() << "not a whole paragraph: " << paragraph;
        if (next == 1) {
            chapters.emplace_back(n, c);
            count = of;
        }
        if (std::make_pair(n, c) != chapters.back() || p != next || of != count)
            return ::testing::AssertionFailure() << "paragraph " << paragraph << " where paragraph " << next << " of "
                                                 << count << " of chapter " << chapters.back().first << "-"
                                                 << chapters.back().second << " belongs";
        next = next == count ? 1 : next + 1;
    }
    if (next != 1) return ::testing::AssertionFailure() << "the last chapter ends at paragraph " << next - 1;
    return ::testing::AssertionSuccess();
}

// ---- the test ----------------------------------------------------------

class UiStressTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartRuntime(); }

    void SetUp() override {
        seed = StressSeed();
        std::printf("[stress] seed %u (QH_STRESS_SEED=%u replays this run)\n", seed, seed);
        std::fflush(stdout);
        ASSERT_TRUE(SetFixtureDelays(kFixture, seed, kMaxSiteDelayMs)) << "the test site does not answer";
        reader = std::make_unique<ReaderWindow>(SiteCatalogue{root});
        ASSERT_TRUE(reader->Load());
        ASSERT_EQ(ListViewRowCount(Find(kListNames[kCategories])), 4);
        ASSERT_EQ(RuntimeThreadsRunning(), 0);
        // In front of any window another test opens meanwhile, at a place
        // of its own, and the one that takes key input.
        main = reader->GetWindow().Handle();
        SetWindowPos(main, HWND_TOPMOST, 16, 16, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        SetForegroundWindow(main);
        MeasureScreen();
    }
    void TearDown() override {
        SetFixtureDelays(kFixture, seed, 0);
        reader.reset();
        DropQuitMessage();
    }

    Control Find(const char* name) const { return reader->Find(name); }
    HWND Handle(const char* name) const { return Find(name).Handle(); }

    static POINT Centre(HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // Where the user's clicks land, in screen coordinates. The rows of the
    // lists are measured on a row of each (test setup: the two lists that
    // are still empty get one for the measurement).
    void MeasureScreen() {
        for (int list = 0; list < kListCount; ++list) {
            Control control = Find(kListNames[list]);
            const bool borrowed = ListViewRowCount(control) == 0;
            if (borrowed) ListViewAppendRow(control);
            RECT row{};
            row.left = LVIR_BOUNDS;
            SendMessageA(control.Handle(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
            if (borrowed) ListViewDeleteAllRows(control);
            RECT client;
            GetClientRect(control.Handle(), &client);
            POINT origin{0, 0};
            ClientToScreen(control.Handle(), &origin);
            lists[list] = {origin.x + 30, origin.y + row.top, row.bottom - row.top, origin.y + client.bottom - 8};
        }
        for (int page = 0; page < 2; ++page) {
            RECT caption{};
            SendMessageA(Handle("选择夹1"), TCM_GETITEMRECT, static_cast<WPARAM>(page),
                         reinterpret_cast<LPARAM>(&caption));
            POINT centre{(caption.left + caption.right) / 2, (caption.top + caption.bottom) / 2};
            ClientToScreen(Handle("选择夹1"), &centre);
            captions[page] = centre;
        }
        searchBox = Centre(Handle("编辑框3"));
        searchButton = Centre(Handle("按钮1"));
    }

    // On the injecting thread. False when the window did not take the key
    // text within 30 s (its thread hangs).
    bool Inject(const Event& e) {
        bool ok = true;
        switch (e.kind) {
            case EventKind::RowDoubleClick: {
                const ListGeometry& g = lists[e.list];
                ok = real_input::Click({g.x, g.firstRowTop + e.slot * g.rowHeight + g.rowHeight / 2}, 2);
                break;
            }
            case EventKind::EmptyAreaDoubleClick:
                // Below any row a page of the fixture gives the list.
                ok = real_input::Click({lists[e.list].x, lists[e.list].emptyY}, 2);
                break;
            case EventKind::Search: {
                ok = real_input::Click(captions[0]);
                DWORD_PTR result = 0;
                // Chinese cannot be typed here (no input method): the key is set.
                if (!SendMessageTimeoutA(Handle("编辑框3"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.key.c_str()),
                                         SMTO_NORMAL, 30000, &result))
                    return false;
                ok = ok && real_input::Click(searchButton);
                break;
            }
            case EventKind::TypedSearch:
                ok = real_input::Click(captions[0]) && real_input::Click(searchBox);
                // Keys go where the keyboard is when they are sent: they are
                // typed once the click has given the box the focus, never
                // into another program's window that came to the front.
                if (ok && BoxHasTheKeyboard()) {
                    ok = real_input::Press(e.keys);
                } else {
                    ++keysWithheld;
                }
                ok = ok && real_input::Click(searchButton);
                break;
            case EventKind::TabSwitch:
                ok = real_input::Click(captions[e.page]);
                break;
        }
        Sleep(static_cast<DWORD>(e.gapMs));  // the user's own pace
        return ok;
    }

    // On the injecting thread: 编辑框3 has the focus in the foreground
    // window, this one, within a second (the window's thread takes the click
    // when its running fetch next lets it).
    bool BoxHasTheKeyboard() const {
        const DWORD windowThread = GetWindowThreadProcessId(main, nullptr);
        const HWND box = Handle("编辑框3");
        const DWORD start = GetTickCount();
        do {
            GUITHREADINFO info{};
            info.cbSize = sizeof(info);
            if (GetForegroundWindow() == main && GetGUIThreadInfo(windowThread, &info) && info.hwndFocus == box)
                return true;
            Sleep(5);
        } while (GetTickCount() - start < 1000);
        return false;
    }

    // Nothing left to happen: no input waiting, no worker of the reader
    // running, no request of the fixture being answered. The window's thread
    // is here, so no handler runs either.
    bool Quiesce() {
        return PumpUntil(
            [&] {
                return HIWORD(GetQueueStatus(QS_INPUT)) == 0 && RuntimeThreadsRunning() == 0 &&
                       TrafficOf(kFixture).open == 0;
            },
            20000);
    }

    // On the window's thread, as a handler begins: what it is going to show,
    // read where the handler reads it.
    void NoteHandlerStart(HWND control) {
        if (control == Handle(kListNames[kCategories])) {
            // Row r links to sort/(r+1).html; no row selected fetches nothing.
            const int row = ListViewSelectedRow(Find(kListNames[kCategories]));
            Text page = "c";
            page += std::to_string(row + 1);
            lastListRequest = {false, row < 0 ? Text() : page};
        } else if (control == Handle("按钮1")) {
            Text page = "s";  // and the key's bytes in hexadecimal
            for (unsigned char byte : EditGetText(Find("编辑框3"))) {
                char digits[3];
                std::snprintf(digits, sizeof(digits), "%02X", byte);
                page += digits;
            }
            lastListRequest = {true, page};
        } else if (control == Handle(kListNames[kChapters])) {
            Control contents = Find(kListNames[kChapters]);
            Text name;
            int chapter = 0, of = 0;
            if (ParseRanked(ListViewGetCellText(contents, ListViewSelectedRow(contents), 1), name, chapter, of))
                chaptersAskedFor.emplace_back(std::atoi(name.c_str()), chapter);
        }
    }

    void CheckWindow() {
        ASSERT_TRUE(reader->GetWindow().IsOpen());
        ASSERT_TRUE(IsWindow(main));
        EXPECT_EQ(OtherVisibleWindows(main), 0) << "a message box or another window";
        EXPECT_EQ(ListViewRowCount(Find(kListNames[kCategories])), 4);
        EXPECT_FALSE(IsWindowVisible(Handle("透明标签3")));

        // One page's rows, and those of the category or search started last
        // (a search whose key matches nothing lists nothing).
        Text page;
        EXPECT_TRUE(IsOneNovelPage(NovelRows(*reader), root, page));
        if (lastListRequest.search) {
            EXPECT_TRUE(page.empty() || page == lastListRequest.page)
                << "the list shows " << page << ", the search started last was " << lastListRequest.page;
        } else {
            EXPECT_EQ(page, lastListRequest.page) << "the list is not that of the category started last";
        }
        ++novelPagesSeen[page.empty() ? "(empty)" : page.substr(0, 1) == "c" ? "category" : "search"];

        // One novel's table of contents, that of the novel handed over last.
        std::vector<ChapterRow> chapters;
        Control contents = Find(kListNames[kChapters]);
        for (int row = 0; row < ListViewRowCount(contents); ++row)
            chapters.emplace_back(ListViewGetCellText(contents, row, 0), ListViewGetCellText(contents, row, 1));
        int novel = 0;
        EXPECT_TRUE(IsOneTableOfContents(chapters, novel));
        const Text handedOver = LabelGetText(Find("透明标签3"));
        const int handedOverNovel = handedOver.empty() ? 0 : std::atoi(handedOver.substr((root + "toc/").size()).c_str());
        EXPECT_EQ(novel, handedOverNovel) << "the table of contents is not that of " << handedOver;
        if (novel) tablesSeen.insert(novel);

        // Whole chapters: those double-clicked, in the order they were.
        const Text box = EditGetText(Find("编辑框2"));
        std::vector<std::pair<int, int>> inBox;
        EXPECT_TRUE(IsWholeChapters(box, inBox));
        EXPECT_EQ(inBox, chaptersAskedFor) << "the chapters in the box are not those asked for, in that order";
    }

    struct ListGeometry {
        int x;            // inside the first visible column
        int firstRowTop;  // screen y of row 0
        int rowHeight;
        int emptyY;  // below any row a page of the fixture gives
    };

    unsigned seed = 0;
    const Text root = TestSiteAddress("fixture/stress/");
    std::unique_ptr<ReaderWindow> reader;
    HWND main = nullptr;
    ListGeometry lists[kListCount] = {};
    POINT captions[2] = {};
    POINT searchBox = {};
    POINT searchButton = {};

    // What the handlers that began were to show.
    struct ListRequest {
        bool search = false;
        Text page;  // as IsOneNovelPage names it: "" for no rows
    };
    ListRequest lastListRequest;
    std::vector<std::pair<int, int>> chaptersAskedFor;  // (novel, chapter), in order

    std::map<Text, int> novelPagesSeen;
    std::set<int> tablesSeen;
    int keysWithheld = 0;  // typed searches whose keys were not typed
};

TEST_F(UiStressTest, RandomInputWhileTheSiteAnswersLateLeavesAWholeWindow) {
    const std::vector<Event> events = MakeEvents(seed);
    HandlerWatch handlers(Handle("选择夹1"),
                          {Handle(kListNames[kCategories]), Handle(kListNames[kNovels]), Handle(kListNames[kChapters])},
                          Handle("按钮1"), [this](HWND control) { NoteHandlerStart(control); });
    ASSERT_TRUE(handlers.IsWatching());
    const FixtureTraffic before = TrafficOf(kFixture);
    const DWORD start = GetTickCount();
    int batches = 0;
    for (std::size_t first = 0; first < events.size(); first += kBatch) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", events " + std::to_string(first) + " to " +
                     std::to_string(first + kBatch - 1));
        std::atomic<bool> injected{false};
        std::atomic<bool> taken{true};
        std::thread injector([&] {
            for (std::size_t i = first; i < std::min(first + kBatch, events.size()); ++i) {
                if (!Inject(events[i])) taken = false;
            }
            injected = true;
        });
        // The window's thread handles the input here and inside the fetches
        // it starts.
        const bool done = PumpUntil([&] { return injected.load(); }, 60000);
        injector.join();
        ASSERT_TRUE(done) << "the input of one batch was not taken within a minute";
        ASSERT_TRUE(taken) << "the system refused input, or the window did not take a key within 30 s";
        ASSERT_TRUE(Quiesce()) << "the reader did not fall quiet: " << RuntimeThreadsRunning()
                               << " workers, " << TrafficOf(kFixture).open << " requests open";
        CheckWindow();
        if (HasFailure()) return;
        ++batches;
    }
    const double seconds = (GetTickCount() - start) / 1000.0;
    const FixtureTraffic after = TrafficOf(kFixture);

    std::map<EventKind, int> kinds;
    std::map<ListId, int> rowClicks;
    for (const Event& e : events) {
        ++kinds[e.kind];
        if (e.kind == EventKind::RowDoubleClick) ++rowClicks[e.list];
    }
    std::printf("[stress] seed %u: %zu events in %d batches, %.1f s\n", seed, events.size(), batches, seconds);
    for (const auto& [kind, name] : kKindNames) std::printf("[stress]   %-36s %d\n", name, kinds[kind]);
    std::printf("[stress]   (keys withheld, the box not having the keyboard: %d)\n", keysWithheld);
    std::printf("[stress]   row double-clicks by list: categories %d, novels %d, chapters %d\n", rowClicks[kCategories],
                rowClicks[kNovels], rowClicks[kChapters]);
    const auto* image = reinterpret_cast<const IMAGE_DOS_HEADER*>(GetModuleHandleA(nullptr));
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const char*>(image) +
                                                                     image->e_lfanew);
    std::printf("[stress] handlers run: categories %d, novels %d, chapters %d, search %d; nested at most %d deep, "
                "taking %zu KB of the window thread's stack (%lu KB reserved)\n",
                handlers.Runs(Handle(kListNames[kCategories])), handlers.Runs(Handle(kListNames[kNovels])),
                handlers.Runs(Handle(kListNames[kChapters])), handlers.Runs(Handle("按钮1")), handlers.Deepest(),
                handlers.DeepestStackBytes() / 1024,
                static_cast<unsigned long>(headers->OptionalHeader.SizeOfStackReserve / 1024));
    std::printf("[stress] site: %d requests, at most %d answered at once\n", after.total - before.total, after.most);
    std::printf("[stress] at the checks: novel list %d x a category, %d x a search, %d x empty; %zu tables of "
                "contents; %zu whole chapters in the box at the end\n",
                novelPagesSeen["category"], novelPagesSeen["search"], novelPagesSeen["(empty)"], tablesSeen.size(),
                chaptersAskedFor.size());
    std::fflush(stdout);
    // The events did run inside running handlers: otherwise this test has
    // not tested what it is for.
    EXPECT_GE(handlers.Deepest(), 2);
}

}  // namespace
