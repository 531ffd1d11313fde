// Prints how long the reader's flows take over the local site's default
// library, each from "the page's fetch returned" to "the list or box shows
// its content", next to its target and to its floor measured in the same run
// (not a test: figures only). Run through scripts/bench.sh, which starts the
// site and passes its root:   reader_flows_benchmark.exe http://127.0.0.1:PORT/
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "app/reader_window.h"
#include "app/site_catalogue.h"
#include "benchmarks/bench_clock.h"
#include "http/http_client.h"
#include "runtime/control_services.h"
#include "runtime/thread_start.h"
#include "runtime/window_runtime.h"
#include "text/regex_object.h"

namespace {

constexpr int kChapterAppends = 200;

double PaintedAfter(const PaintWatch& watch, double after) {
    PumpWhile([&] { return watch.LastPaintEnd() > after; }, 10000);
    return watch.LastPaintEnd();
}

int ParagraphsOf(const Text& chapterPage) {
    RegexObject regex;
    regex.Create(SiteCatalogue::ChapterPattern, chapterPage, false, false, true, true);
    return regex.MatchCount();
}

// Selects the row and sends the list's double-click notification through the
// window, as a user's double-click does.
void DoubleClickRow(const Control& list, int row) {
    HWND hwnd = list.Handle();
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    NMITEMACTIVATE notice{};
    notice.hdr.hwndFrom = hwnd;
    notice.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    notice.hdr.code = NM_DBLCLK;
    notice.iItem = row;
    SendMessageA(GetParent(hwnd), WM_NOTIFY, notice.hdr.idFrom, reinterpret_cast<LPARAM>(&notice));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: reader_flows_benchmark SITE_ROOT (http://127.0.0.1:PORT/)\n");
        return 2;
    }
    const Text root = argv[1];
    StartRuntime();
    ReaderWindow reader(SiteCatalogue{root});
    if (!reader.Load()) {
        std::fprintf(stderr, "the window did not open\n");
        return 1;
    }
    Control tab = reader.Find("选择夹1");
    Control novels = reader.Find("超级列表框_类别");
    Control contents = reader.Find("超级列表框_目录");
    Control chapterBox = reader.Find("编辑框2");
    HWND window = reader.GetWindow().Handle();
    PumpForMs(500);
    std::printf("site %s\nround trip (bare cross-thread SendMessage): %.1f us\n\n", root.c_str(),
                MeasureRoundTripMs(window) * 1000);

    {
        Text page = FetchPage(root + "sort/1.html");
        PaintWatch watch(novels.Handle());
        for (int run = 0; run < 3; ++run) {
            ListViewDeleteAllRows(novels);
            PumpForMs(300);
            double start = NowMs();
            ListViewDeleteAllRows(novels);
            int listed = reader.FillNovelList(page);
            double filled = NowMs();
            double shown = PaintedAfter(watch, filled);
            std::printf("category page /sort/1.html: %d novels (%d rows) filled %.1f ms, shown %.1f ms after the "
                        "fetch returned  (target: shown <= 150 ms)\n",
                        listed, ListViewRowCount(novels), filled - start, shown - start);
        }
        std::printf("\n");
    }

    {
        Text page = FetchPage(root + "book/1/index.html");
        PaintWatch watch(contents.Handle());
        std::vector<double> ratios;
        for (int run = 0; run < 3; ++run) {
            TabSelectPage(tab, 0);
            PumpForMs(300);
            std::atomic<bool> done{false};
            std::atomic<double> finished{0};
            std::atomic<int> listed{0};
            double start = 0, shown = 0;
            const RoundTripAround rtt = MeasureRoundTripAround(window, [&] {
                start = NowMs();
                // On a worker, as the load's worker fills it once its fetch returned.
                StartThread([&] {
                    listed = reader.FillTableOfContents(page);
                    finished = NowMs();
                    done = true;
                });
                PumpWhile([&] { return done.load(); });
                shown = PaintedAfter(watch, finished.load());
            });
            // Its round trips: the redraw suspension, the deletion, three per
            // chapter (row and two cells), the page selection.
            int roundTrips = 1 + 1 + 3 * listed.load() + 1;
            double floor = roundTrips * rtt.Mean();
            std::printf("table of contents /book/1/index.html from a worker: %d chapters, page %d current; list "
                        "shown %.0f ms after the fetch returned; floor %d round trips x %.1f us (%.1f before, %.1f "
                        "after) = %.0f ms; %.2fx floor  (target <= 4000 ms)\n",
                        listed.load(), TabCurrentPage(tab), shown - start, roundTrips, rtt.Mean() * 1000,
                        rtt.before * 1000, rtt.after * 1000, floor, (shown - start) / floor);
            ratios.push_back((shown - start) / floor);
        }
        std::printf("table of contents from a worker, median of %zu runs: %.2fx floor  (target <= 1.3x floor)\n",
                    ratios.size(), Median(ratios));
        // The flow's own work besides the list: matching the page and reading
        // its groups on a worker, no control touched.
        std::atomic<bool> done{false};
        double regexMs = 0;
        StartThread([&] {
            double start = NowMs();
            RegexObject regex;
            regex.Create(SiteCatalogue::TocPattern, page, false, false, true, true);
            int count = regex.MatchCount();
            for (int i = 1; i <= count; ++i) {
                regex.SubMatchText(i, 3);
                regex.SubMatchText(i, 1);
            }
            regexMs = NowMs() - start;
            done = true;
        });
        PumpWhile([&] { return done.load(); });
        std::printf("  of which matching the page and reading its 10,000 groups on a worker alone: %.0f ms\n\n",
                    regexMs);
    }

    {
        // The whole flow as a user starts it: double-click the first novel of
        // the category; while its 5,000 chapters load, the window is painted
        // and its pages switched every 100 ms, and a message is sent to it
        // every 20 ms from another thread.
        reader.FillNovelList(FetchPage(root + "sort/1.html"));
        ListViewDeleteAllRows(contents);
        TabSelectPage(tab, 0);
        PumpForMs(300);
        double start = NowMs();
        DoubleClickRow(novels, 0);
        std::atomic<bool> probing{true}, probeEnded{false};
        std::atomic<double> longestAnswer{0};
        StartThread([&] {
            while (probing) {
                double sent = NowMs();
                SendMessageA(window, WM_NULL, 0, 0);
                longestAnswer = std::max(longestAnswer.load(), NowMs() - sent);
                Sleep(20);
            }
            probeEnded = true;
        });
        double longestPaint = 0, longestSwitch = 0;
        int probes = 0;
        while (ListViewRowCount(contents) < 5000 && NowMs() - start < 60000) {
            PumpForMs(100);
            double t = NowMs();
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            longestPaint = std::max(longestPaint, NowMs() - t);
            t = NowMs();
            // As a click on a page's tab does.
            SendMessageA(tab.Handle(), TCM_SETCURSEL, static_cast<WPARAM>(probes % 2), 0);
            NMHDR change{tab.Handle(), 0, static_cast<UINT>(TCN_SELCHANGE)};
            SendMessageA(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
            UpdateWindow(window);
            longestSwitch = std::max(longestSwitch, NowMs() - t);
            ++probes;
        }
        double loaded = NowMs();
        probing = false;
        PumpWhile([&] { return probeEnded.load(); });
        std::printf("double-click on a novel of 5,000 chapters: listed after %.0f ms; meanwhile %d paints and tab "
                    "switches, longest paint %.1f ms, longest switch %.1f ms, longest answer to a message %.1f ms"
                    "  (target: the window answers throughout)\n\n",
                    loaded - start, probes, longestPaint, longestSwitch, longestAnswer.load());
    }

    {
        // The longest chapter among the first ones, appended again and again:
        // the box keeps growing.
        Text longest;
        int paragraphs = 0;
        for (int n = 1; n <= 40; ++n) {
            Text page = FetchPage(root + "book/1/" + std::to_string(n) + ".html");
            int count = ParagraphsOf(page);
            if (count > paragraphs) {
                paragraphs = count;
                longest = page;
            }
        }
        TabSelectPage(tab, 1);
        PumpForMs(300);
        PaintWatch watch(chapterBox.Handle());
        std::vector<double> times;
        for (int i = 0; i < kChapterAppends; ++i) {
            double start = NowMs();
            reader.AppendChapterText(longest);
            double appended = NowMs();
            times.push_back(PaintedAfter(watch, appended) - start);
            PumpForMs(1);
        }
        double slowest = *std::max_element(times.begin(), times.end());
        std::printf("chapter of %d paragraphs appended to the chapter box, until painted: 1st %.1f ms, 100th %.1f ms, "
                    "200th %.1f ms, slowest %.1f ms; 200th/1st %.2f; %zu bytes in the box"
                    "  (target <= 100 ms each, 200th <= 2x 1st)\n",
                    paragraphs, times[0], times[99], times[kChapterAppends - 1], slowest,
                    times[kChapterAppends - 1] / times[0], EditGetText(chapterBox).size());
    }
    return 0;
}
