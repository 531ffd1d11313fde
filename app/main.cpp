#include <windows.h>

#include "app/reader_program.h"
#include "runtime/exit_routines.h"
#include "runtime/thread_start.h"

#ifndef QH_SITE_ROOT
#error "QH_SITE_ROOT comes from the build"
#endif

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int result = ProgramMain(SiteCatalogue{QH_SITE_ROOT});
    RunExitRoutines();
    // A worker that the exit routine could not stop (its fetch is blocked on
    // a platform that does not cancel a call when its request is closed) may
    // wake at any moment. The process ends here, with its exit code: before
    // the C runtime destroys statics under it, and without the DLLs' process
    // detach, which would run after the worker was killed wherever it was,
    // perhaps holding a lock that they take.
    if (!WaitForStartedThreads(0)) TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
    return result;
}
