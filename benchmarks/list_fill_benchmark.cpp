// Prints how long the runtime's services take in the reader's call patterns,
// on the reader's own form, each figure next to its target and its floor
// (not a test: figures only). Run through scripts/bench.sh.
//   novel list : 500 rows of AppendRow + 4 SetCellText, window thread
//   contents   : DeleteAllRows, 5,000 rows of AppendRow + 2 SetCellText and
//                TabSelectPage, from a worker while the window thread pumps
//   chapters   : 200 chapters of 200 EditAppendText each, window thread
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "app/reader_form.h"
#include "benchmarks/bench_clock.h"
#include "runtime/control_services.h"
#include "runtime/thread_start.h"
#include "runtime/window_runtime.h"

namespace {

constexpr int kNovelRows = 500;
constexpr int kChapterRows = 5000;
constexpr int kChapters = 200;
constexpr int kParagraphs = 200;

// Waits until the list has painted after `after` and returns when that was.
double ShownAfter(const PaintWatch& watch, double after) {
    PumpWhile([&] { return watch.LastPaintEnd() > after; }, 10000);
    return watch.LastPaintEnd();
}

void NovelRows(const Control& list) {
    for (int i = 0; i < kNovelRows; ++i) {
        int row = ListViewAppendRow(list);
        std::string n = std::to_string(i);
        ListViewSetCellText(list, row, 0, "http://127.0.0.1/book/" + n + "/");
        ListViewSetCellText(list, row, 1, "http://127.0.0.1/cover/" + n + ".jpg");
        ListViewSetCellText(list, row, 2, "青云记" + n);
        ListViewSetCellText(list, row, 3, "林清风");
    }
}

void ChapterRows(const Control& list) {
    for (int i = 0; i < kChapterRows; ++i) {
        int row = ListViewAppendRow(list);
        ListViewSetCellText(list, row, 0, "第" + std::to_string(i + 1) + "章 山河");
        ListViewSetCellText(list, row, 1, "http://127.0.0.1/book/1/" + std::to_string(i + 1) + ".html");
    }
}

// Round trips a worker's table of contents makes: the redraw suspension at
// the first change, the deletion, three per row, the page selection.
constexpr int kTocRoundTrips = 1 + 1 + 3 * kChapterRows + 1;

Text Paragraph(int i) {
    static const char* phrases[] = {
        "山风从谷口吹进来，带着一股潮湿的泥土气息",
        "他抬起头，看见远处的城墙在暮色里渐渐模糊",
        "院子里的老槐树又开了花，细碎的白色落了一地",
        "她把茶杯放回桌上，声音很轻，却让所有人都安静下来",
    };
    Text text;
    for (int k = 0; k <= i % 4; ++k) {
        if (k) text += "，";
        text += phrases[(i + k) % 4];
    }
    return text + "。\r\n\r\n";
}

}  // namespace

int main() {
    StartRuntime();
    Window window = LoadWindow(MakeReaderWindowForm());
    Control tab = window.Find("选择夹1");
    Control novels = window.Find("超级列表框_类别");
    Control contents = window.Find("超级列表框_目录");
    Control text = window.Find("编辑框2");
    PumpForMs(500);

    std::printf("round trip (bare cross-thread SendMessage): %.1f us\n\n",
                MeasureRoundTripMs(window.Handle()) * 1000);

    {
        PaintWatch watch(novels.Handle());
        for (int run = 0; run < 3; ++run) {
            ListViewDeleteAllRows(novels);
            PumpForMs(300);
            double start = NowMs();
            NovelRows(novels);
            double filled = NowMs();
            double shown = ShownAfter(watch, filled);
            std::printf("novel list, %d rows x 5 calls, window thread: filled %.1f ms, shown %.1f ms"
                        "  (target: filled <= 10 ms)\n",
                        ListViewRowCount(novels), filled - start, shown - start);
        }
    }
    std::printf("\n");

    {
        PaintWatch watch(contents.Handle());
        std::vector<double> ratios;
        for (int run = 0; run < 3; ++run) {
            TabSelectPage(tab, 0);
            PumpForMs(300);
            std::atomic<bool> done{false};
            std::atomic<double> finished{0};
            double start = 0, shown = 0;
            const RoundTripAround rtt = MeasureRoundTripAround(window.Handle(), [&] {
                start = NowMs();
                StartThread([&] {
                    ListViewDeleteAllRows(contents);
                    ChapterRows(contents);
                    TabSelectPage(tab, 1);
                    finished = NowMs();
                    done = true;
                });
                PumpWhile([&] { return done.load(); });
                shown = ShownAfter(watch, finished.load());
            });
            double floor = kTocRoundTrips * rtt.Mean();
            std::printf("contents, %d rows from a worker: filled %.0f ms, shown %.0f ms; floor %d round trips"
                        " x %.1f us (%.1f before, %.1f after) = %.0f ms; %.2fx floor\n",
                        ListViewRowCount(contents), finished.load() - start, shown - start, kTocRoundTrips,
                        rtt.Mean() * 1000, rtt.before * 1000, rtt.after * 1000, floor, (shown - start) / floor);
            ratios.push_back((shown - start) / floor);
        }
        std::printf("contents, 5000 rows from a worker, median of %zu runs: %.2fx floor  (target <= 1.1x)\n",
                    ratios.size(), Median(ratios));
        // The same calls from the window thread: what the list itself costs.
        TabSelectPage(tab, 0);
        PumpForMs(300);
        double start = NowMs();
        ListViewDeleteAllRows(contents);
        ChapterRows(contents);
        TabSelectPage(tab, 1);
        double filled = NowMs();
        double shown = ShownAfter(watch, filled);
        std::printf("contents, %d rows from the window thread: filled %.0f ms, shown %.0f ms"
                    "  (target: filled <= 80 ms)\n",
                    ListViewRowCount(contents), filled - start, shown - start);
    }

    {
        // The window answering while a worker fills: the longest wait of a
        // message sent to it every 20 ms, and the longest paint of the window.
        TabSelectPage(tab, 0);
        PumpForMs(300);
        std::atomic<bool> done{false};
        std::atomic<double> longestAnswer{0};
        StartThread([&] {
            ListViewDeleteAllRows(contents);
            ChapterRows(contents);
            TabSelectPage(tab, 1);
            done = true;
        });
        std::atomic<bool> probing{true};
        std::atomic<bool> probeEnded{false};
        HWND hwnd = window.Handle();
        StartThread([&] {
            while (probing) {
                double sent = NowMs();
                SendMessageA(hwnd, WM_NULL, 0, 0);
                longestAnswer = std::max(longestAnswer.load(), NowMs() - sent);
                Sleep(20);
            }
            probeEnded = true;
        });
        double longestPaint = 0, longestSwitch = 0;
        int paints = 0;
        while (!done) {
            PumpForMs(100);
            double t = NowMs();
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            longestPaint = std::max(longestPaint, NowMs() - t);
            t = NowMs();
            TabSelectPage(tab, paints % 2);
            UpdateWindow(hwnd);
            longestSwitch = std::max(longestSwitch, NowMs() - t);
            ++paints;
        }
        probing = false;
        PumpWhile([&] { return probeEnded.load(); });
        std::printf("while a worker lists %d chapters: %d paints and tab switches, longest paint %.1f ms, longest"
                    " switch %.1f ms, longest answer to a message %.1f ms\n\n",
                    kChapterRows, paints, longestPaint, longestSwitch, longestAnswer.load());
    }

    {
        TabSelectPage(tab, 1);
        PumpForMs(300);
        std::vector<Text> paragraphs;
        for (int i = 0; i < kParagraphs; ++i) paragraphs.push_back(Paragraph(i));
        std::vector<double> times;
        PaintWatch watch(text.Handle());
        for (int chapter = 0; chapter < kChapters; ++chapter) {
            double start = NowMs();
            for (const Text& paragraph : paragraphs) EditAppendText(text, paragraph);
            // Until the box has taken the text and painted it: the flow
            // returns to the message loop after a chapter.
            double appended = NowMs();
            PumpWhile([&] { return watch.LastPaintEnd() > appended; }, 10000);
            times.push_back(watch.LastPaintEnd() - start);
        }
        std::size_t length = EditGetText(text).size();
        double slowest = *std::max_element(times.begin(), times.end());
        std::printf("chapter of %d paragraphs appended to the chapter box, window thread, until painted: 1st %.1f ms, 100th %.1f ms, "
                    "200th %.1f ms, slowest %.1f ms; 200th/1st %.2f; %zu bytes at the end"
                    "  (target <= 100 ms each, 200th <= 2x 1st)\n",
                    kParagraphs, times[0], times[99], times[199], slowest, times[199] / times[0], length);
    }

    UnloadWindow(window);
    return 0;
}
