// Linked into every test program: when the tests have run, it writes
// "passed" or "failed" to the file that QH_PROGRAM_END_NOTE names (set by
// scripts/wine-run). Wine itself now and then dies by a signal while a
// finished process is torn down (seen with COM programs under load); the
// note tells wine-run that the program had ended, and how, before that.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

class ProgramEndNote : public testing::EmptyTestEventListener {
    void OnTestProgramEnd(const testing::UnitTest& unitTest) override {
        const char* path = std::getenv("QH_PROGRAM_END_NOTE");
        if (!path || !*path) return;
        if (FILE* note = std::fopen(path, "w")) {
            std::fputs(unitTest.Passed() ? "passed\n" : "failed\n", note);
            std::fclose(note);
        }
    }
};

const bool kListening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ProgramEndNote);
    return true;
}();

}  // namespace
