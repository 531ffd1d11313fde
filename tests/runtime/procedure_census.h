#pragma once
// Counts, without a clock, what a service call costs the window's thread:
// - calls of window procedures: every message the thread delivers (sent, or
//   taken from its queue and dispatched through CountDispatch) calls the
//   first procedure of the window's chain, and every procedure that hands a message on to the next
//   one (CallWindowProc, DefSubclassProc) calls one more;
// - messages sent from other threads: each is a round trip to the window
//   server;
// - messages that reach a control's own procedure, the one its class gave
//   it, behind whatever was put in front of it.
// Hand-offs are counted in the import tables of every module loaded, so a
// procedure anyone puts in front of a control is counted, however it was put
// there. Only the thread that made the census counts, and only what the
// service set off: the system also sends a window messages of its own when
// it pumps (activation, as other programs' windows come and go), and those
// are left out.
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <atomic>
#include <map>
#include <mutex>

class ProcedureCensus {
public:
    // Installs the counters for the calling thread, the window's.
    ProcedureCensus() {
        PatchImportsOnce();
        thread_ = GetCurrentThreadId();
        sentHook_ = SetWindowsHookExW(WH_CALLWNDPROC, SentHook, nullptr, thread_);
        returnHook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, ReturnHook, nullptr, thread_);
        current_ = this;
    }
    ~ProcedureCensus() {
        counting_ = false;
        if (sentHook_) UnhookWindowsHookEx(sentHook_);
        if (returnHook_) UnhookWindowsHookEx(returnHook_);
        current_ = nullptr;
    }
    ProcedureCensus(const ProcedureCensus&) = delete;
    ProcedureCensus& operator=(const ProcedureCensus&) = delete;

    // False when the hooks or the import tables could not be set up.
    bool Ready() const { return sentHook_ && returnHook_ && handOffEntriesPatched_ > 0; }

    // Counts messages reaching the own procedure of every window of the class
    // made from now on (the class's procedure is replaced by a counter that
    // calls it; up to kClasses classes per process).
    static bool CountOwnProcedureOf(const wchar_t* className) {
        HWND sample = CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        if (!sample) return false;
        auto own = reinterpret_cast<WNDPROC>(GetClassLongPtrW(sample, GCLP_WNDPROC));
        bool counted = false;
        for (int slot = 0; slot < kClasses && !counted; ++slot) {
            if (ownProcs_[slot] == own || counterProcs_[slot] == own) {
                counted = true;
            } else if (!ownProcs_[slot]) {
                ownProcs_[slot] = own;
                SetClassLongPtrW(sample, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(counterProcs_[slot]));
                counted = true;
            }
        }
        DestroyWindow(sample);
        return counted;
    }

    // Where the service's messages come from: this thread, which calls the
    // service and pumps only through Dispatch; or other threads, whose sent
    // messages this thread answers (everything handled outside of them is
    // the system's).
    enum class Source { ThisThread, OtherThreads };

    void Start(Source source) {
        std::lock_guard<std::mutex> lock(mutex_);
        procedureCalls_ = 0;
        sentFromOtherThreads_ = 0;
        ownCalls_.clear();
        source_ = source;
        depth_ = 0;
        insideOtherThreads_ = false;
        counting_ = true;
    }
    void Stop() { counting_ = false; }

    // On this thread, counting paused: dispatches a message the service
    // queued, which calls the window's first procedure, and counts that call
    // and all it sets off.
    template <typename Dispatch>
    void CountDispatch(const Dispatch& dispatch) {
        counting_ = true;
        ++procedureCalls_;
        dispatch();
        counting_ = false;
    }

    int ProcedureCalls() const { return procedureCalls_.load(); }
    int SentFromOtherThreads() const { return sentFromOtherThreads_.load(); }
    int OwnProcedureCalls(HWND hwnd) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = ownCalls_.find(hwnd);
        return found == ownCalls_.end() ? 0 : found->second;
    }

private:
    static constexpr int kClasses = 4;
    using CallWindowProcFunction = LRESULT(WINAPI*)(WNDPROC, HWND, UINT, WPARAM, LPARAM);
    using DefSubclassProcFunction = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

    static bool OnCensusThread() {
        ProcedureCensus* census = current_;
        return census && census->counting_.load() && GetCurrentThreadId() == census->thread_;
    }
    static bool Counts() {
        if (!OnCensusThread()) return false;
        return current_->source_ == Source::ThisThread || current_->insideOtherThreads_;
    }
    static void NoteProcedureCall() {
        if (Counts()) ++current_->procedureCalls_;
    }

    static LRESULT CALLBACK SentHook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && OnCensusThread()) {
            ProcedureCensus& census = *current_;
            // wParam is zero when another thread sent the message.
            if (census.depth_++ == 0) census.insideOtherThreads_ = !wParam;
            if (Counts()) {
                ++census.procedureCalls_;
                if (!wParam) ++census.sentFromOtherThreads_;
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK ReturnHook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && OnCensusThread()) {
            ProcedureCensus& census = *current_;
            if (census.depth_ > 0 && --census.depth_ == 0) census.insideOtherThreads_ = false;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    template <int Slot>
    static LRESULT CALLBACK CountingOwnProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (Counts()) {
            std::lock_guard<std::mutex> lock(current_->mutex_);
            ++current_->ownCalls_[hwnd];
        }
        // The saved function: this call is the counter's, not a hand-off.
        return realCallWindowProcW_(ownProcs_[Slot], hwnd, message, wParam, lParam);
    }

    static LRESULT WINAPI CountedCallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
        NoteProcedureCall();
        return realCallWindowProcW_(proc, hwnd, message, wParam, lParam);
    }
    static LRESULT WINAPI CountedCallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
        NoteProcedureCall();
        return realCallWindowProcA_(proc, hwnd, message, wParam, lParam);
    }
    static LRESULT WINAPI CountedDefSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        NoteProcedureCall();
        return realDefSubclassProc_(hwnd, message, wParam, lParam);
    }

    static void* Export(HMODULE module, const char* name) {
        return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
    }

    // Points every import of the hand-off functions, in every module loaded,
    // at the counters.
    static void PatchImportsOnce() {
        static std::once_flag once;
        std::call_once(once, [] {
            HMODULE user32 = GetModuleHandleW(L"user32.dll");
            HMODULE comctl32 = GetModuleHandleW(L"comctl32.dll");
            realCallWindowProcW_ = reinterpret_cast<CallWindowProcFunction>(Export(user32, "CallWindowProcW"));
            realCallWindowProcA_ = reinterpret_cast<CallWindowProcFunction>(Export(user32, "CallWindowProcA"));
            realDefSubclassProc_ =
                reinterpret_cast<DefSubclassProcFunction>(Export(comctl32, "DefSubclassProc"));
            HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
            if (snapshot == INVALID_HANDLE_VALUE) return;
            MODULEENTRY32W module{};
            module.dwSize = sizeof module;
            for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module))
                PatchImports(module.hModule);
            CloseHandle(snapshot);
        });
    }

    static void PatchImports(HMODULE module) {
        auto* base = reinterpret_cast<BYTE*>(module);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        if (dos->e_magic != IMAGE_DOS_SIGNATURE) return;
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (!imports.VirtualAddress || !imports.Size) return;
        for (auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             descriptor->Name; ++descriptor) {
            for (auto* entry = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
                 entry->u1.Function; ++entry) {
                const auto address = static_cast<ULONG_PTR>(entry->u1.Function);
                ULONG_PTR counter = 0;
                if (address == reinterpret_cast<ULONG_PTR>(realCallWindowProcW_))
                    counter = reinterpret_cast<ULONG_PTR>(&CountedCallWindowProcW);
                else if (address == reinterpret_cast<ULONG_PTR>(realCallWindowProcA_))
                    counter = reinterpret_cast<ULONG_PTR>(&CountedCallWindowProcA);
                else if (realDefSubclassProc_ && address == reinterpret_cast<ULONG_PTR>(realDefSubclassProc_))
                    counter = reinterpret_cast<ULONG_PTR>(&CountedDefSubclassProc);
                if (!counter) continue;
                DWORD old = 0;
                if (!VirtualProtect(&entry->u1.Function, sizeof entry->u1.Function, PAGE_READWRITE, &old)) continue;
                entry->u1.Function = counter;
                VirtualProtect(&entry->u1.Function, sizeof entry->u1.Function, old, &old);
                ++handOffEntriesPatched_;
            }
        }
    }

    static inline ProcedureCensus* current_ = nullptr;
    static inline CallWindowProcFunction realCallWindowProcW_ = nullptr;
    static inline CallWindowProcFunction realCallWindowProcA_ = nullptr;
    static inline DefSubclassProcFunction realDefSubclassProc_ = nullptr;
    static inline int handOffEntriesPatched_ = 0;
    static inline WNDPROC ownProcs_[kClasses] = {};
    static inline const WNDPROC counterProcs_[kClasses] = {&CountingOwnProc<0>, &CountingOwnProc<1>,
                                                           &CountingOwnProc<2>, &CountingOwnProc<3>};

    DWORD thread_ = 0;
    HHOOK sentHook_ = nullptr;
    HHOOK returnHook_ = nullptr;
    Source source_ = Source::ThisThread;
    // Window's thread only: sent messages being handled, and whether the
    // outermost of them came from another thread.
    int depth_ = 0;
    bool insideOtherThreads_ = false;
    std::atomic<bool> counting_{false};
    std::atomic<int> procedureCalls_{0};
    std::atomic<int> sentFromOtherThreads_{0};
    std::mutex mutex_;
    std::map<HWND, int> ownCalls_;
};
