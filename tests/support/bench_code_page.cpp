// Linked into every test program: on a language bench (QH_EXPECTED_CODE_PAGE
// set by it), the program fails unless the system really has that ANSI code
// page, so that a bench whose locale was missing cannot pass as another
// language's.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

class BenchCodePage : public testing::Environment {
    void SetUp() override {
        const char* expected = std::getenv("QH_EXPECTED_CODE_PAGE");
        if (!expected || !*expected) return;
        ASSERT_EQ(std::to_string(GetACP()), expected) << "the bench's system has another code page";
    }
};

const bool kChecking = [] {
    testing::AddGlobalTestEnvironment(new BenchCodePage);
    return true;
}();

}  // namespace
