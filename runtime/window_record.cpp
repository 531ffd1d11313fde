/*
 * Keeps each runtime window's record as a heap-held shared_ptr in the window's user data, sharing
 * ownership with Window and Control handles until DropRecord deletes that holder. RuntimeWindowOf
 * checks the class atom first, so no other window's user data is read as a holder.
 */
#include "runtime/window_record.h"

#include <atomic>

const wchar_t kRuntimeWindowClass[] = L"QingheRuntimeWindow";

namespace {

std::atomic<ATOM> runtimeWindowClass{0};

}  // namespace

void NoteRuntimeWindowClass(ATOM atom) { runtimeWindowClass = atom; }

void KeepRecord(HWND hwnd, const std::shared_ptr<WindowState>& record) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new std::shared_ptr<WindowState>(record)));
}

void DropRecord(HWND hwnd) {
    auto* holder = reinterpret_cast<std::shared_ptr<WindowState>*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Cleared before the delete, so a lookup while the record is being destroyed finds null rather
    // than a freed holder.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    delete holder;
}

WindowState* RecordOf(HWND hwnd) {
    auto* holder = reinterpret_cast<std::shared_ptr<WindowState>*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    return holder ? holder->get() : nullptr;
}

WindowState* RuntimeWindowOf(HWND hwnd) {
    const ATOM atom = runtimeWindowClass.load();
    if (!hwnd || !atom || GetClassLongA(hwnd, GCW_ATOM) != atom) return nullptr;
    return RecordOf(hwnd);
}
