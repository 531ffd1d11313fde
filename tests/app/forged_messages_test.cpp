// Another program sends and posts forged messages to every window of the
// reader: the runtime's private message numbers, old and new, random
// messages of the application range and a few WM_NOTIFY, with random
// parameters. The reader keeps running and shows exactly what it showed
// before, and its flows still work afterwards.
//
// The reader is a ReaderWindow of this process, filled through its real flows
// on the classics fixture; this thread pumps its messages while the forger
// runs, as the program's message loop would. QH_FORGER_SEED=N repeats a run.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "module/skin.h"
#include "runtime/event_pump.h"
#include "tests/app/novel_list_user_input.h"

namespace {

constexpr long kForgedMessages = 12000;

// Everything of the reader that a user sees or a flow reads back.
struct ReaderSnapshot {
    std::vector<std::vector<std::vector<Text>>> lists;  // list, row, cell
    Text chapterText;
    Text searchText;
    std::vector<Text> labels;  // each label's stored text, then its shown text
    int page = -1;
    std::vector<bool> shown;  // every control, in form order
};

const char* const kLists[] = {"超级列表框_分类", "超级列表框_类别", "超级列表框_目录"};
const char* const kLabels[] = {"透明标签2", "透明标签3", "透明标签4"};
const char* const kControls[] = {"透明标签2",       "编辑框3",         "按钮1",           "透明标签4", "超级列表框_分类",
                                 "超级列表框_类别", "透明标签3",       "超级列表框_目录", "编辑框2"};

int ColumnCount(HWND list) {
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    return static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
}

Text ShownText(HWND hwnd) {
    std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 2, '\0');
    int length = GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()));
    return Text(text.data(), static_cast<std::size_t>(std::max(length, 0)));
}

ReaderSnapshot Snapshot(const ReaderWindow& reader) {
    ReaderSnapshot snapshot;
    for (const char* name : kLists) {
        Control list = reader.Find(name);
        int columns = ColumnCount(list.Handle());
        auto& rows = snapshot.lists.emplace_back();
        for (int row = 0; row < ListViewRowCount(list); ++row) {
            auto& cells = rows.emplace_back();
            for (int column = 0; column < columns; ++column) cells.push_back(ListViewGetCellText(list, row, column));
        }
    }
    snapshot.chapterText = EditGetText(reader.Find("编辑框2"));
    snapshot.searchText = EditGetText(reader.Find("编辑框3"));
    for (const char* name : kLabels) {
        snapshot.labels.push_back(LabelGetText(reader.Find(name)));
        snapshot.labels.push_back(ShownText(reader.Find(name).Handle()));
    }
    snapshot.page = TabCurrentPage(reader.Find("选择夹1"));
    for (const char* name : kControls) snapshot.shown.push_back(IsWindowVisible(reader.Find(name).Handle()) != FALSE);
    return snapshot;
}

// Every part of the two snapshots is the same.
void ExpectTheSame(const ReaderSnapshot& after, const ReaderSnapshot& before) {
    EXPECT_EQ(after.page, before.page);
    EXPECT_EQ(after.lists, before.lists);
    EXPECT_EQ(after.chapterText, before.chapterText);
    EXPECT_EQ(after.searchText, before.searchText);
    EXPECT_EQ(after.labels, before.labels);
    EXPECT_EQ(after.shown, before.shown);
}

std::size_t RowCount(const ReaderSnapshot& snapshot, int list) { return snapshot.lists[list].size(); }

struct ForgerRun {
    bool ended = false;
    DWORD exitCode = 0;
    std::string output;
};

// Runs the forger at this process and pumps this thread's messages until it
// has ended (or the bound has passed: then it is stopped and ended is false).
ForgerRun RunForger(unsigned seed, long count) {
    ForgerRun run;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    // The build's path is a host path: under Wine the host's root is drive Z:.
    std::string program = std::string("Z:") + QH_MESSAGE_FORGER_PROGRAM;
    std::replace(program.begin(), program.end(), '/', '\\');
    std::string command = "\"" + program + "\" " + std::to_string(GetCurrentProcessId()) + " " +
                          std::to_string(seed) + " " + std::to_string(count);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                  nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        run.output = "cannot start " + command;
        return run;
    }
    auto drain = [&] {
        DWORD available = 0;
        while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            char buffer[4096];
            DWORD read = 0;
            if (!ReadFile(readEnd, buffer, std::min<DWORD>(available, sizeof buffer), &read, nullptr) || !read) break;
            run.output.append(buffer, read);
        }
    };
    // A bound on a run that should take seconds: a forger stuck on a hung
    // reader fails the test instead of holding it forever.
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD woke = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 50, QS_ALLINPUT);
        ProcessPendingEvents();
        drain();
        if (woke == WAIT_OBJECT_0) break;
        if (GetTickCount() - start > 90000) {
            TerminateProcess(process.hProcess, 3);
            WaitForSingleObject(process.hProcess, 5000);
            break;
        }
    }
    run.ended = GetTickCount() - start <= 90000;
    drain();
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(readEnd);
    return run;
}

unsigned ForgerSeed() {
    if (const char* given = std::getenv("QH_FORGER_SEED")) return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<unsigned>(now.QuadPart) ^ GetCurrentProcessId();
}

class ForgedMessagesTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartRuntime());
        if (GetParam()) {
            // As the program starts: the carried engine, skin 3, then the window.
            SkinEngineModule = std::make_unique<MemoryModule>();
            LoadSkinEngine();
            ApplySkin(3);
        }
        reader = std::make_unique<ReaderWindow>(SiteCatalogue{TestSiteAddress("fixture/classics/")});
        ASSERT_TRUE(reader->Load());
        ASSERT_TRUE(PumpUntil([&] { return ListViewRowCount(reader->Find("超级列表框_分类")) > 0; }));
    }
    void TearDown() override {
        reader.reset();
        DropQuitMessage();
    }

    HWND Handle(const char* name) const { return reader->Find(name).Handle(); }
    // A novel's table of contents, loaded by its worker.
    void OpenNovel(int row) {
        ListViewDeleteAllRows(reader->Find("超级列表框_目录"));
        TabSelectPage(reader->Find("选择夹1"), 0);
        DoubleClickRow(Handle("超级列表框_类别"), row);
        ASSERT_TRUE(PumpUntil([&] {
            return TabCurrentPage(reader->Find("选择夹1")) == 1 &&
                   ListViewRowCount(reader->Find("超级列表框_目录")) > 0;
        }));
    }

    // What was posted to the reader is dispatched (or dropped) before an
    // action queued now; then the lists' redraw timers have nothing to do.
    void SettleWhatWasPosted() {
        bool drained = false;
        QueuedActions queued;
        queued.Post([&] { drained = true; });
        ASSERT_TRUE(PumpUntil([&] { return drained; }));
        PumpFor(200);
    }

    std::unique_ptr<ReaderWindow> reader;
};

TEST_P(ForgedMessagesTest, ReaderKeepsRunningAndShowsWhatItShowedBefore) {
    // Every list, both edits and the labels hold something of a real walk:
    // category 经部, the analects, chapter 为政第二, a search key typed.
    DoubleClickRow(Handle("超级列表框_分类"), 0);
    ASSERT_EQ(NovelRows(*reader).size(), 3u);
    OpenNovel(0);
    DoubleClickRow(Handle("超级列表框_目录"), 1);
    SetWindowTextA(Handle("编辑框3"), "全唐诗");
    // Back on the first page: a forged page number of 1 or more would show.
    ASSERT_TRUE(TabSelectPage(reader->Find("选择夹1"), 0));
    // Leave the list redraw timers nothing to do.
    PumpFor(200);
    const ReaderSnapshot before = Snapshot(*reader);
    ASSERT_EQ(before.page, 0);
    ASSERT_EQ(RowCount(before, 2), 2u);
    ASSERT_FALSE(before.chapterText.empty());
    ASSERT_FALSE(before.labels[2].empty());  // the handed-over address

    const unsigned seed = ForgerSeed();
    std::printf("forger seed %u, %ld messages\n", seed, kForgedMessages);
    SCOPED_TRACE("forger seed " + std::to_string(seed) + " (QH_FORGER_SEED repeats it)");
    ForgerRun run = RunForger(seed, kForgedMessages);
    std::printf("%s", run.output.c_str());
    ASSERT_TRUE(run.ended) << run.output;
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    // It read back the runtime's registered name.
    const std::string name = "\"QingheRuntime.Private\"";
    EXPECT_NE(run.output.find(name), std::string::npos) << run.output;

    ASSERT_NO_FATAL_FAILURE(SettleWhatWasPosted());
    ExpectTheSame(Snapshot(*reader), before);

    // The flows that use the runtime's private messages still work: a
    // chapter appended on the window's thread, a table of contents filled
    // and the page turned from a worker, a label written.
    DoubleClickRow(Handle("超级列表框_目录"), 0);
    const Text chapters = EditGetText(reader->Find("编辑框2"));
    EXPECT_GT(chapters.size(), before.chapterText.size());
    EXPECT_EQ(chapters.substr(0, before.chapterText.size()), before.chapterText);
    DoubleClickRow(Handle("超级列表框_分类"), 1);
    OpenNovel(1);
    EXPECT_EQ(ListViewGetCellText(reader->Find("超级列表框_目录"), 0, 0), "靜夜思");
    EXPECT_EQ(LabelGetText(reader->Find("透明标签3")), TestSiteAddress("fixture/classics/") + "book/5/index.html");
}

// From inside the process (or from a system that passes such messages
// through): WM_NOTIFY sent with pointers that are no header of this process,
// or posted at all, to the window and the tab, the lists' parent. Nothing
// reads them: the reader keeps running and shows what it showed. A posted
// one is dropped even when its header is readable and names a list's
// double-click: real notifications are sent, never posted.
TEST_P(ForgedMessagesTest, ForgedNotificationsFromInsideChangeNothing) {
    DoubleClickRow(Handle("超级列表框_分类"), 0);
    ASSERT_EQ(NovelRows(*reader).size(), 3u);
    // Another category selected: a double-click would list its novels.
    HWND categories = Handle("超级列表框_分类");
    SelectRow(categories, 1);
    PumpFor(200);
    const ReaderSnapshot before = Snapshot(*reader);

    const unsigned seed = ForgerSeed();
    SCOPED_TRACE("forger seed " + std::to_string(seed) + " (QH_FORGER_SEED repeats it)");
    std::mt19937 random(seed);
    std::vector<LPARAM> pointers = {0x10, 0x7FFE0000, static_cast<LPARAM>(0xDEAD0000u)};
    for (int i = 0; i < 16; ++i) pointers.push_back(static_cast<LPARAM>(random()));
    const HWND targets[] = {reader->GetWindow().Handle(), Handle("选择夹1")};
    for (HWND target : targets) {
        for (LPARAM pointer : pointers) {
            SCOPED_TRACE(::testing::Message() << "lParam 0x" << std::hex << pointer);
            SendMessageA(target, WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(categories)), pointer);
        }
    }
    NMITEMACTIVATE posted{};
    posted.hdr.hwndFrom = categories;
    posted.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(categories));
    posted.hdr.code = static_cast<UINT>(NM_DBLCLK);
    posted.iItem = 1;
    for (HWND target : targets)
        ASSERT_TRUE(PostMessageA(target, WM_NOTIFY, posted.hdr.idFrom, reinterpret_cast<LPARAM>(&posted)));

    ASSERT_NO_FATAL_FAILURE(SettleWhatWasPosted());
    ExpectTheSame(Snapshot(*reader), before);
}

INSTANTIATE_TEST_SUITE_P(SkinnedAndNot, ForgedMessagesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Skin3" : "Unskinned";
                         });

}  // namespace
