// A program that ends as it is told, for the bench's own test. Each run
// first adds a line to RUNLOG (a Windows path), so that the test can count
// how often it ran.
//   crash_on_purpose RUNLOG exit N        returns N
//   crash_on_purpose RUNLOG crash         writes through a null pointer
//   crash_on_purpose RUNLOG crash-worker  the same on a thread of its own
//   crash_on_purpose RUNLOG wait          waits (to be killed from outside)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>

namespace {

DWORD WINAPI WriteThroughNull(LPVOID) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    if (FILE* log = std::fopen(argv[1], "a")) {
        std::fprintf(log, "ran\n");
        std::fclose(log);
    }
    const char* how = argv[2];
    if (std::strcmp(how, "exit") == 0 && argc == 4) return std::atoi(argv[3]);
    if (std::strcmp(how, "crash") == 0) WriteThroughNull(nullptr);
    if (std::strcmp(how, "crash-worker") == 0) {
        HANDLE thread = CreateThread(nullptr, 0, WriteThroughNull, nullptr, 0, nullptr);
        if (thread) WaitForSingleObject(thread, INFINITE);
    }
    if (std::strcmp(how, "wait") == 0) Sleep(INFINITE);
    // As a test program notes that its tests have run ("passed" or
    // "failed"), then waits to be killed as if Wine died in its teardown.
    if (std::strcmp(how, "note-then-wait") == 0 && argc >= 4) {
        const char* path = std::getenv("QH_PROGRAM_END_NOTE");
        if (FILE* note = path ? std::fopen(path, "w") : nullptr) {
            std::fprintf(note, "%s\n", argv[3]);
            std::fclose(note);
        }
        // Tells the caller that the note is written: RUNS_LOG.noted.
        if (FILE* noted = std::fopen((std::string(argv[1]) + ".noted").c_str(), "w")) std::fclose(noted);
        Sleep(INFINITE);
    }
    return 2;
}
