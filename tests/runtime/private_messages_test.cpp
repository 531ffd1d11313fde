// The runtime's private message is registered under one name for every
// process: registered names are never freed before the user logs off, so a
// start of the program must not take a new one.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "runtime/private_messages.h"

namespace {

// The exit code of the helper program: its private message number; 0 when
// it could not be run.
DWORD NumberOfAnotherStart() {
    // The build's path is a host path: under Wine the host's root is drive Z:.
    std::string command = "\"Z:" QH_PRIVATE_MESSAGE_NUMBER_PROGRAM "\"";
    std::replace(command.begin(), command.end(), '/', '\\');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 0;
    DWORD code = 0;
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0 || !GetExitCodeProcess(process.hProcess, &code))
        code = 0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

TEST(PrivateMessagesTest, EveryStartRegistersTheSameMessage) {
    const UINT here = PrivateMessageNumber();
    // A registered message, not a fallback number of the application range.
    EXPECT_GE(here, 0xC000u);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        EXPECT_EQ(NumberOfAnotherStart(), here);
    }
}

}  // namespace
