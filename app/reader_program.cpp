#include "app/reader_program.h"

#include <memory>

#include "app/reader_window.h"
#include "app/startup_marks.h"
#include "http/fetches_in_flight.h"
#include "module/skin.h"
#include "runtime/exit_routines.h"
#include "runtime/thread_start.h"
#include "runtime/window_runtime.h"

Text lastSearchPage;

namespace {

// Made before the window, lives until the process ends.
std::unique_ptr<ReaderWindow> readerWindow;

// How long the program's end waits for the loads still running to stop.
constexpr DWORD kLoadStopMilliseconds = 500;

}  // namespace

void ReaderExitRoutine() {
    // 1. The engine's records go; the engine itself stays mapped and
    //    attached until the process ends.
    SkinEngineModule.reset();
    // 2. The last search page.
    lastSearchPage.clear();
    lastSearchPage.shrink_to_fit();
    // 3. The loads still running: their workers leave the window's lists
    //    alone, their requests are closed (where the platform cancels a
    //    blocked call on close, their fetches fail at once), and they get a
    //    short time to end. Whoever ends the process sees with
    //    WaitForStartedThreads(0) whether one is left.
    if (readerWindow) readerWindow->AbandonTocLoads();
    StopPageFetches();
    WaitForStartedThreads(kLoadStopMilliseconds);
}

int StartReader() {
    // 1. Skin 3, so that the window is created already skinned.
    ApplySkin(3);
    MarkStartup("skin-attached");
    // 2. The window, which lists the categories.
    if (readerWindow) readerWindow->Load();
    return 0;
}

int ProgramMain(const SiteCatalogue& catalogue) {
    MarkStartup("entered");
    readerWindow = std::make_unique<ReaderWindow>(catalogue);
    // 1. The runtime, OLE included.
    StartRuntime();
    MarkStartup("runtime-started");
    // 2. The module that will hold the skin engine.
    SkinEngineModule = std::make_unique<MemoryModule>();
    // 3. What has to be released when the program ends.
    RegisterExitRoutine(ReaderExitRoutine);
    // 4. The skin engine, mapped from the program's own data.
    LoadSkinEngine();
    MarkStartup("engine-mapped");
    // 5. The window, skinned, which lists the categories.
    StartReader();
    // 6. Until the last window is closed.
    RunMessageLoop();
    // Written now, not as the categories are listed: writing a file then would
    // add to the start-up it measures.
    WriteStartupMarks();
    return 0;
}
