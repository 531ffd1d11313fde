#pragma once
// A ReaderWindow on the "stress" fixture site for tests that give real input
// (their CTest lock keeps them apart from each other): the window stands in
// front of every other window, at a place of its own, and is the foreground
// window, which the keyboard goes to. Other tests open windows meanwhile and
// may take the foreground: a key is only sent once the window has it back
// and the expected control has the focus, so that no key lands elsewhere.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/app/reader_flow_fixture.h"
#include "tests/app/real_input.h"
#include "tests/app/site_traffic.h"

class ReaderInFrontTest : public ReaderFlowTest {
public:
    static Text Stress(const std::string& path) { return TestSiteAddress("fixture/stress/" + path); }

protected:
    Text SiteRoot() const override { return Stress(""); }

    void SetUp() override {
        ReaderFlowTest::SetUp();
        if (HasFatalFailure()) return;
        main = reader->GetWindow().Handle();
        SetWindowPos(main, HWND_TOPMOST, 16, 16, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        ASSERT_TRUE(TakeForeground()) << "the window cannot be brought to the foreground";
        ASSERT_EQ(ListViewRowCount(Find("超级列表框_分类")), 4);
    }

    // The window is the foreground window again (within 5 s).
    bool TakeForeground() {
        if (GetForegroundWindow() == main) return true;
        SetForegroundWindow(main);
        return PumpUntil([&] { return GetForegroundWindow() == main; }, 5000);
    }

    // Presses the keys as a chord (all down in order, then up in reverse
    // order) once the window is in front with `focus` holding the keyboard;
    // false, with nothing sent, when that could not be had. Window's thread.
    bool PressChord(std::initializer_list<WORD> keys, HWND focus) {
        if (!TakeForeground() || GetFocus() != focus) return false;
        std::vector<INPUT> inputs;
        for (WORD key : keys) inputs.push_back(real_input::Key(key, false));
        for (auto key = keys.end(); key != keys.begin();) inputs.push_back(real_input::Key(*--key, true));
        return real_input::Send(std::move(inputs));
    }

    // Pumps until the keys sent have been taken from the queue and handled.
    bool PumpUntilKeysTaken() {
        return PumpUntil([] { return HIWORD(GetQueueStatus(QS_KEY)) == 0; }, 5000);
    }

    // The row's cells 0 and 1 in a list, as test setup.
    void SetRows(const char* list, const std::vector<Row>& rows) {
        Control control = Find(list);
        ListViewDeleteAllRows(control);
        for (const Row& cells : rows) {
            int row = ListViewAppendRow(control);
            ListViewSetCellText(control, row, 0, cells.first);
            ListViewSetCellText(control, row, 1, cells.second);
        }
    }

    // What a click on 按钮1 sends its parent, handled before this returns.
    void ClickSearch() {
        HWND button = Handle("按钮1");
        SendMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }

    // A gate of the test site of this test alone.
    static std::string NewGate() {
        static int made = 0;
        return "input-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made);
    }

    HWND main = nullptr;
};
