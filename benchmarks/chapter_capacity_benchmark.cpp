// How many chapters one session can append to the chapter box before the
// address space runs out (not a test: figures only). Appends chapters of the
// local site's first novel, round and round, until an append leaves the box
// as it was or the process ends; prints the count and what happened, with
// the address space the process could still reserve as it went.
//
//   chapter_capacity_benchmark.exe SITE_ROOT [LEAVE_MB]
//
// With LEAVE_MB the address space is first reserved (never used) down to
// about LEAVE_MB free: a bounded run whose count, scaled by the space there
// was, estimates a full one.
#include <windows.h>
#include <richedit.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/reader_window.h"
#include "app/site_catalogue.h"
#include "http/http_client.h"
#include "runtime/control_services.h"
#include "runtime/event_pump.h"
#include "runtime/window_runtime.h"

namespace {

// Reserves address space in pieces, largest first, until nothing more can
// be had; returns the pieces (reserved, never committed).
std::vector<void*> ReserveAll(std::size_t& reservedBytes) {
    std::vector<void*> pieces;
    reservedBytes = 0;
    for (std::size_t piece = std::size_t{256} << 20; piece >= (std::size_t{1} << 20); piece /= 2) {
        while (void* at = VirtualAlloc(nullptr, piece, MEM_RESERVE, PAGE_NOACCESS)) {
            pieces.push_back(at);
            reservedBytes += piece;
        }
    }
    return pieces;
}

// The address space this process could reserve now, in MB.
double ReservableMb() {
    std::size_t bytes = 0;
    for (void* at : ReserveAll(bytes)) VirtualFree(at, 0, MEM_RELEASE);
    return bytes / 1048576.0;
}

long BoxCharacters(HWND box) {
    GETTEXTLENGTHEX length{GTL_DEFAULT, 1200};
    return static_cast<long>(SendMessageW(box, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: chapter_capacity_benchmark SITE_ROOT [LEAVE_MB]\n");
        return 2;
    }
    const Text root = argv[1];
    const double leaveMb = argc > 2 ? std::atof(argv[2]) : 0;
    StartRuntime();
    ReaderWindow reader(SiteCatalogue{root});
    if (!reader.Load()) return 1;
    HWND box = reader.Find("编辑框2").Handle();

    std::vector<Text> chapters;
    std::size_t bytes = 0;
    for (int n = 1; n <= 20; ++n) {
        chapters.push_back(FetchPage(root + "book/1/" + std::to_string(n) + ".html"));
        bytes += chapters.back().size();
    }
    std::printf("large-address aware: %s; %.0f MB reservable at the start; chapters of %zu bytes on average\n",
                (reinterpret_cast<IMAGE_NT_HEADERS*>(
                     reinterpret_cast<char*>(GetModuleHandleA(nullptr)) +
                     reinterpret_cast<IMAGE_DOS_HEADER*>(GetModuleHandleA(nullptr))->e_lfanew)
                     ->FileHeader.Characteristics &
                 IMAGE_FILE_LARGE_ADDRESS_AWARE)
                    ? "yes"
                    : "no",
                ReservableMb(), bytes / chapters.size());
    std::fflush(stdout);

    std::vector<void*> held;
    if (leaveMb > 0) {
        std::size_t reserved = 0;
        held = ReserveAll(reserved);
        // Give back pieces, smallest last, until about leaveMb are free.
        double freeMb = 0;
        while (!held.empty() && freeMb < leaveMb) {
            VirtualFree(held.back(), 0, MEM_RELEASE);
            held.pop_back();
            freeMb = ReservableMb();
        }
        std::printf("bounded run: %.0f MB left reservable\n", freeMb);
        std::fflush(stdout);
    }

    const DWORD started = GetTickCount();
    long previous = BoxCharacters(box);
    for (int appended = 0;; ++appended) {
        reader.AppendChapterText(chapters[static_cast<std::size_t>(appended) % chapters.size()]);
        ProcessPendingEvents();
        const long now = BoxCharacters(box);
        if (now <= previous) {
            std::printf("append %d left the box as it was (%ld characters); the program goes on: "
                        "%.0f MB reservable, %.0f s\n",
                        appended + 1, now, ReservableMb(), (GetTickCount() - started) / 1000.0);
            std::fflush(stdout);
            // And the window still answers.
            std::printf("window answers: %s\n",
                        SendMessageTimeoutA(reader.GetWindow().Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr)
                            ? "yes"
                            : "no");
            return 0;
        }
        previous = now;
        if ((appended + 1) % 10 == 0) {
            std::printf("%d chapters appended: %ld characters, %.0f s\n", appended + 1, now,
                        (GetTickCount() - started) / 1000.0);
            std::fflush(stdout);
        }
    }
}
