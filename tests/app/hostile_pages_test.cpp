// Hostile pages through the reader's own flows: bytes that are no GBK and a
// zero byte in the root page, a category of 20,000 entries, a category cut
// off by a reset, a chapter of one 200 KB paragraph, a novel page that
// redirects to itself, and a table of contents that drips in for 10 s. After
// each the reader still works: an ordinary flow gives its ordinary result.
// Sizes and times are printed as figures, not held to bounds.
#include <atomic>
#include <cstdio>
#include <thread>

#include "tests/app/novel_list_user_input.h"
#include "tests/app/program_threads.h"
#include "tests/app/reader_flow_fixture.h"
#include "tests/app/site_traffic.h"
#include "http/http_client.h"

#include <psapi.h>

namespace {

// Rows of 超级列表框_分类 on the hostile root.
enum Category { kNormal, kTwentyThousand, kCut };
// Rows of the novel list of 正常.
enum Novel { kOrdinary, kLoop, kDrip, kHuge };

struct Memory {
    double privateMb = 0;  // private bytes: the commit charge
    double workingSetMb = 0;
    double peakWorkingSetMb = 0;
};

Memory ProcessMemory() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof(counters));
    constexpr double kMb = 1024.0 * 1024.0;
    // The system may leave PrivateUsage at 0 and give the same figure as the
    // page-file usage only.
    const SIZE_T privateBytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    return {privateBytes / kMb, counters.WorkingSetSize / kMb, counters.PeakWorkingSetSize / kMb};
}

double SecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

const Text kFirstChapterText = "第一章第一段。\r\n\r\n第一章第二段。\r\n\r\n";

class HostilePagesTest : public ReaderFlowTest {
protected:
    void SetUp() override {
        // The fixture under a tag of this test's own: its requests are
        // counted apart from those of a test that runs beside it.
        fixture = std::string("hostile~") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        Open(Hostile(""));
    }

    Text Hostile(const std::string& path) const { return TestSiteAddress("fixture/" + fixture + "/" + path); }
    NovelRow HostileNovel(const Text& name, const Text& title, const Text& author) const {
        return {Hostile("novel/" + name + ".html"), Hostile("cover/" + name + ".jpg"), title, author};
    }
    std::vector<NovelRow> NormalNovels() const {
        return {HostileNovel("normal", "常规", "某人"), HostileNovel("loop", "回环", "某人"),
                HostileNovel("drip", "慢滴", "某人"), HostileNovel("huge", "长章", "某人")};
    }

    void Open(const Text& root) {
        reader.reset();
        DropQuitMessage();
        reader = std::make_unique<ReaderWindow>(SiteCatalogue{root});
        ASSERT_TRUE(reader->Load());
    }

    Text ChapterText() const { return EditGetText(Find("编辑框2")); }

    // No worker of the reader running and no request of the fixture being
    // answered: whatever the flows started has ended.
    bool Quiet() {
        return PumpUntil([&] { return RuntimeThreadsRunning() == 0 && TrafficOf(fixture).open == 0; }, 30000);
    }

    // The ordinary flows: the category 正常 lists its four novels; the
    // novel 常规 shows its two chapters on page 在线阅读; its first chapter
    // is appended to what the box held.
    void ExpectOrdinaryCategory() {
        SelectAndDoubleClick("超级列表框_分类", kNormal);
        EXPECT_EQ(NovelRows(*reader), NormalNovels());
    }
    void ExpectOrdinaryReading() {
        if (NovelRows(*reader) != NormalNovels()) ExpectOrdinaryCategory();
        TabSelectPage(Find("选择夹1"), 0);
        SelectAndDoubleClick("超级列表框_类别", kOrdinary);
        ASSERT_TRUE(Quiet());
        EXPECT_EQ(CurrentPage(), 1);
        ASSERT_EQ(Rows("超级列表框_目录"),
                  (std::vector<Row>{{"第一章", Hostile("chapter/1.html")}, {"第二章", Hostile("chapter/2.html")}}));
        const Text before = ChapterText();
        SelectAndDoubleClick("超级列表框_目录", 0);
        EXPECT_EQ(ChapterText(), before + kFirstChapterText);
    }
    void ExpectNoMessageBox() {
        EXPECT_TRUE(reader->GetWindow().IsOpen());
        EXPECT_EQ(OtherVisibleWindows(reader->GetWindow().Handle()), 0);
    }

    std::string fixture;
};

TEST_F(HostilePagesTest, RootWithBytesThatAreNoGbkListsTheCategoriesBeforeItsZeroByte) {
    Open(Hostile("badroot/"));
    std::vector<Row> categories = Rows("超级列表框_分类");
    ASSERT_EQ(categories.size(), 3u) << "零后 stands after the zero byte";
    EXPECT_EQ(categories[0], Row("正常", Hostile("sort/normal.html")));
    // The name holds the bytes that are no GBK between its two characters:
    // how they show is the list's affair, but the characters around them
    // and the row's address are whole.
    std::printf("[hostile] a name with bytes that are no GBK, as the list gives it back:");
    for (unsigned char byte : categories[1].first) std::printf(" %02X", byte);
    std::printf("\n");
    EXPECT_TRUE(StartsWithText(categories[1].first, "坏")) << categories[1].first;
    EXPECT_EQ(categories[1].first.substr(categories[1].first.size() - Text("字").size()), "字");
    EXPECT_EQ(categories[1].second, Hostile("sort/normal.html"));
    EXPECT_EQ(categories[2].second, Hostile("sort/cut.html"));
    EXPECT_EQ(categories[2].first, "零前");
    ExpectNoMessageBox();

    ExpectOrdinaryCategory();
}

TEST_F(HostilePagesTest, CategoryOfTwentyThousandEntriesIsListedWhole) {
    ASSERT_EQ(ListViewRowCount(Find("超级列表框_分类")), 3);
    // The fetch alone, for comparison (its page is released at once).
    LARGE_INTEGER start = Now();
    const std::size_t pageBytes = FetchPage(Hostile("sort/big.html")).size();
    const double fetchSeconds = SecondsSince(start);

    const Memory before = ProcessMemory();
    start = Now();
    SelectAndDoubleClick("超级列表框_分类", kTwentyThousand);
    const double seconds = SecondsSince(start);
    const Memory after = ProcessMemory();

    const std::vector<NovelRow> rows = NovelRows(*reader);
    ASSERT_EQ(rows.size(), 20000u);
    for (int i : {1, 10000, 20000}) {
        const Text n = std::to_string(i);
        EXPECT_EQ(rows[static_cast<std::size_t>(i - 1)], HostileNovel("big-" + n, "第" + n + "部", "作者" + n));
    }
    std::printf("[hostile] 20,000-entry category (%zu bytes): listed in %.2f s (its fetch alone %.2f s)\n",
                pageBytes, seconds, fetchSeconds);
    std::printf("[hostile]   private bytes %.1f MB -> %.1f MB, working set %.1f MB -> %.1f MB (peak %.1f MB)\n",
                before.privateMb, after.privateMb, before.workingSetMb, after.workingSetMb, after.peakWorkingSetMb);
    ExpectNoMessageBox();

    const LARGE_INTEGER replaced = Now();
    ExpectOrdinaryCategory();
    std::printf("[hostile]   the 20,000 rows replaced by an ordinary category in %.2f s\n", SecondsSince(replaced));
    std::fflush(stdout);
}

TEST_F(HostilePagesTest, CategoryCutOffByAResetListsTheEntriesThatArrivedWhole) {
    // The fetch keeps what it read before the reset (its read fails, "713"):
    // the three entries that came whole are listed, the one cut in two is
    // not, nor any after it. The site resets only once the reader has read
    // what was sent: a reset that overtakes unread bytes makes Wine lose the
    // whole response now and then ("712", an empty list).
    SelectAndDoubleClick("超级列表框_分类", kCut);
    EXPECT_EQ(NovelRows(*reader),
              (std::vector<NovelRow>{HostileNovel("cut-1", "截断1", "某人"), HostileNovel("cut-2", "截断2", "某人"),
                                     HostileNovel("cut-3", "截断3", "某人")}));
    ExpectNoMessageBox();

    ExpectOrdinaryCategory();
}

TEST_F(HostilePagesTest, ChapterOfOne200KbParagraphIsAppendedWhole) {
    ExpectOrdinaryCategory();
    SelectAndDoubleClick("超级列表框_类别", kHuge);
    ASSERT_TRUE(Quiet());
    ASSERT_EQ(Rows("超级列表框_目录").size(), 2u);

    Text paragraph;
    for (int i = 0; i < 6400; ++i) paragraph += "同一段落的文字一直写下去不换行，";
    ASSERT_EQ(paragraph.size(), 200u * 1024u);
    const LARGE_INTEGER start = Now();
    SelectAndDoubleClick("超级列表框_目录", 0);
    const double handled = SecondsSince(start);
    // The box takes the appended text when its thread next handles a
    // message: reading the text back is such a message.
    const Text box = ChapterText();
    const double inBox = SecondsSince(start);
    UpdateWindow(Handle("编辑框2"));  // and painted
    const double painted = SecondsSince(start);
    EXPECT_EQ(box.size(), paragraph.size() + 4);
    EXPECT_TRUE(box == paragraph + "\r\n\r\n") << "the paragraph is not whole";
    std::printf("[hostile] one paragraph of 200 KB (%zu characters): handler %.2f s, in the box %.2f s, painted "
                "%.2f s\n",
                paragraph.size() / 2, handled, inBox, painted);
    std::fflush(stdout);
    ExpectNoMessageBox();

    // The next chapter follows it.
    SelectAndDoubleClick("超级列表框_目录", 1);
    EXPECT_TRUE(ChapterText() == paragraph + "\r\n\r\n" + kFirstChapterText);
}

TEST_F(HostilePagesTest, NovelPageThatRedirectsToItselfKeepsTheTableOfContents) {
    ExpectOrdinaryReading();
    const std::vector<Row> contents = Rows("超级列表框_目录");
    const Text handedOver = LabelGetText(Find("透明标签3"));
    TabSelectPage(Find("选择夹1"), 0);

    const int requestsBefore = TrafficOf(fixture).total;
    const LARGE_INTEGER start = Now();
    SelectAndDoubleClick("超级列表框_类别", kLoop);
    const double seconds = SecondsSince(start);
    ASSERT_TRUE(Quiet());
    // Every request but one went round the loop; the one is the worker's:
    // the novel page gave no table of contents, so the worker loaded the
    // previous one again.
    const int loopRequests = TrafficOf(fixture).total - requestsBefore - 1;
    std::printf("[hostile] redirect loop: given up after %d requests, %.2f s\n", loopRequests, seconds);
    std::fflush(stdout);
    EXPECT_GT(loopRequests, 1) << "the redirect was not followed";
    EXPECT_EQ(LabelGetText(Find("透明标签3")), handedOver);
    EXPECT_EQ(Rows("超级列表框_目录"), contents);
    EXPECT_EQ(CurrentPage(), 1);
    ExpectNoMessageBox();

    const Text before = ChapterText();
    SelectAndDoubleClick("超级列表框_目录", 1);
    EXPECT_EQ(ChapterText(), before + "第二章唯一段。\r\n\r\n");
}

TEST_F(HostilePagesTest, WindowAnswersWhileATableOfContentsDripsIn) {
    ExpectOrdinaryCategory();
    HWND window = reader->GetWindow().Handle();

    // Another thread asks the window again and again and notes how long each
    // answer takes.
    std::atomic<bool> sampling{true};
    std::atomic<int> samples{0};
    std::atomic<int> unanswered{0};
    std::atomic<long> longestMicroseconds{0};
    std::thread sampler([&] {
        while (sampling) {
            const LARGE_INTEGER start = Now();
            DWORD_PTR result = 0;
            if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) ++unanswered;
            const long waited = static_cast<long>(SecondsSince(start) * 1e6);
            if (waited > longestMicroseconds) longestMicroseconds = waited;
            ++samples;
            Sleep(10);
        }
    });

    const LARGE_INTEGER start = Now();
    SelectAndDoubleClick("超级列表框_类别", kDrip);
    // (No assertion may end the test before the sampler has been stopped.)
    EXPECT_TRUE(PumpUntil([&] { return TrafficOf(fixture).open == 1; })) << "the worker asked for nothing";
    // Meanwhile the user goes on: a category is listed while the table of
    // contents is still on its way.
    ExpectOrdinaryCategory();
    EXPECT_EQ(TrafficOf(fixture).open, 1) << "the table of contents came before the category";
    EXPECT_EQ(ListViewRowCount(Find("超级列表框_目录")), 0);

    const bool arrived = PumpUntil([&] { return ListViewRowCount(Find("超级列表框_目录")) == 3 && CurrentPage() == 1; },
                                   30000);
    const double seconds = SecondsSince(start);
    sampling = false;
    sampler.join();
    ASSERT_TRUE(arrived);
    std::printf("[hostile] dripping table of contents: %.1f s; the window answered %d messages from another thread, "
                "the longest wait %.1f ms (target < 200 ms)\n",
                seconds, samples.load(), longestMicroseconds / 1000.0);
    std::fflush(stdout);
    EXPECT_GT(seconds, 5.0) << "the table of contents did not drip";
    // Blocked by the fetch, the window would leave a probe unanswered for
    // its 5 s; how long each answer took depends on the machine's load and
    // is a figure (printed above), not a pass mark.
    EXPECT_EQ(unanswered, 0);
    EXPECT_EQ(Rows("超级列表框_目录"),
              (std::vector<Row>{{"滴一", Hostile("chapter/1.html")}, {"滴二", Hostile("chapter/2.html")},
                                {"滴三", Hostile("chapter/1.html")}}));
    ExpectNoMessageBox();

    SelectAndDoubleClick("超级列表框_目录", 0);
    EXPECT_EQ(ChapterText(), kFirstChapterText);
}

}  // namespace
