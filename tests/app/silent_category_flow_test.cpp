// A category whose server never answers, or sends its status line and then
// never ends its header lines: the window is blocked only for the fetch's
// time-out (30 s by default), then the novel list stays empty and the next
// category works as ever.
#include <gtest/gtest.h>

#include <iostream>

#include "tests/app/novel_list_user_input.h"

namespace {

enum SilentSiteCategory {
    kSilentCategory = 0,     // under the site's /silent path
    kAnsweringCategory = 1,  // the novels fixture's small category
    kStalledCategory = 2,    // under the site's /stall path
};

class SilentCategoryFlowTest : public ::testing::TestWithParam<SilentSiteCategory> {
protected:
    static void SetUpTestSuite() { StartRuntime(); }

    void SetUp() override {
        reader = std::make_unique<ReaderWindow>(SiteCatalogue{TestSiteAddress("fixture/silent/")});
        ASSERT_TRUE(reader->Load());
        ASSERT_TRUE(PumpUntil([&] { return ListViewRowCount(reader->Find("超级列表框_分类")) == 3; }));
    }
    void TearDown() override {
        reader.reset();
        DropQuitMessage();
    }

    // Returns once the double-click's handler has returned.
    void DoubleClickCategory(int row) { DoubleClickRow(reader->Find("超级列表框_分类").Handle(), row); }

    std::vector<NovelRow> AnsweringRows() const {
        const Text novels = TestSiteAddress("fixture/novels/");
        return {FixtureNovel(novels, 7, "斗破之后", "佚名"), FixtureNovel(novels, 8, "abc之旅", "ab作者")};
    }

    std::unique_ptr<ReaderWindow> reader;
};

TEST_P(SilentCategoryFlowTest, FreesTheWindowAfterTheTimeoutAndTheNextCategoryWorks) {
    // Something for the silent category to replace.
    DoubleClickCategory(kAnsweringCategory);
    ASSERT_EQ(NovelRows(*reader), AnsweringRows());

    const ULONGLONG started = GetTickCount64();
    DoubleClickCategory(GetParam());
    const double seconds = (GetTickCount64() - started) / 1000.0;
    std::cout << "category " << GetParam() << ": the handler returned after " << seconds << " s\n";
    // The default time-out, and not much more: the window's thread is free.
    EXPECT_GE(seconds, 29.0);
    EXPECT_LT(seconds, 30.0 + 5.0);
    EXPECT_EQ(NovelRows(*reader), std::vector<NovelRow>{});
    EXPECT_EQ(OtherVisibleWindows(reader->GetWindow().Handle()), 0);  // no message box

    DoubleClickCategory(kAnsweringCategory);
    EXPECT_EQ(NovelRows(*reader), AnsweringRows());
}

INSTANTIATE_TEST_SUITE_P(NeverAnsweredAndStalledHead, SilentCategoryFlowTest,
                         ::testing::Values(kSilentCategory, kStalledCategory),
                         [](const ::testing::TestParamInfo<SilentSiteCategory>& info) {
                             return info.param == kSilentCategory ? "Silent" : "StalledHead";
                         });

}  // namespace
