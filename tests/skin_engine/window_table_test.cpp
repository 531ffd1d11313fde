// The engine's table of subclassed windows, compiled into the test: windows
// are only handles to it, so any numbers serve. Each test starts from an
// empty table.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <vector>

extern "C" {
#include "skin_engine/engine_state.h"

// The engine's own, from its freestanding part.
void* SkinMemset(void* destination, int value, unsigned count) { return std::memset(destination, value, count); }
}

namespace {

constexpr unsigned kSlots = SKINNED_WINDOW_TABLE_SIZE;

// A handle whose lookup starts at slot home; round tells apart handles
// with the same home.
HWND HandleAt(unsigned home, unsigned round) {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>((home + kSlots * (round + 1)) << 2));
}

// A handle at home that no test adds.
HWND Unknown(unsigned home) { return HandleAt(home, 100000); }

// What the test expects of each window in the table: its kind and a value
// of its own in `next`, so that an entry moved to another slot is seen to
// keep its data.
class WindowTableTest : public testing::Test {
protected:
    void SetUp() override { ForgetAllSkinnedWindows(); }
    void TearDown() override { ForgetAllSkinnedWindows(); }

    bool Add(HWND hwnd) {
        SkinnedWindow* entry = AddSkinnedWindow(hwnd, WK_BUTTON);
        if (!entry) return false;
        entry->next = reinterpret_cast<WNDPROC>(reinterpret_cast<UINT_PTR>(hwnd) + 1);
        live[hwnd] = true;
        return true;
    }
    void Remove(HWND hwnd) {
        RemoveSkinnedWindow(hwnd);
        live.erase(hwnd);
    }
    // Every window in the table is found with its own data; of others
    // (those of `handles` not in it, and unknown ones) none is; and the
    // table holds exactly its windows, nothing left of removed ones.
    void ExpectTableMatches(const std::vector<HWND>& handles) const {
        for (const auto& [hwnd, _] : live) {
            const SkinnedWindow* entry = FindSkinnedWindow(hwnd);
            ASSERT_NE(entry, nullptr) << hwnd;
            EXPECT_EQ(entry->hwnd, hwnd);
            EXPECT_EQ(entry->kind, WK_BUTTON);
            EXPECT_EQ(reinterpret_cast<UINT_PTR>(entry->next), reinterpret_cast<UINT_PTR>(hwnd) + 1);
        }
        for (HWND hwnd : handles) {
            if (!live.count(hwnd)) {
                EXPECT_EQ(FindSkinnedWindow(hwnd), nullptr) << hwnd;
            }
        }
        for (unsigned home = 0; home < kSlots; ++home) EXPECT_EQ(FindSkinnedWindow(Unknown(home)), nullptr);
        static std::size_t entries;
        entries = 0;
        ForEachSkinnedWindow([](SkinnedWindow*) { ++entries; });
        EXPECT_EQ(entries, live.size());
    }

    std::map<HWND, bool> live;
};

TEST_F(WindowTableTest, ManyWindowsComeAndGoAndLookupsStayRightAndShort) {
    // Over time windows land on every slot, some homes crowd, also across
    // the end of the table; at most 64 are there at once, as a program
    // that opens and closes windows for a long while.
    std::vector<HWND> handles;
    for (unsigned home : {0u, 1u, 2u, 509u, 510u, 511u})
        for (unsigned round = 0; round < 6; ++round) handles.push_back(HandleAt(home, round));
    for (unsigned i = 0; i < 3 * kSlots; ++i) handles.push_back(HandleAt((i * 37) % kSlots, 10 + i));

    unsigned seed = 12345;
    auto random = [&seed](unsigned below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    for (int step = 0; step < 20000; ++step) {
        HWND hwnd = handles[random(static_cast<unsigned>(handles.size()))];
        if (live.size() == 64) {
            hwnd = std::next(live.begin(), random(64))->first;
        }
        if (live.count(hwnd)) {
            Remove(hwnd);
        } else {
            ASSERT_TRUE(Add(hwnd)) << "step " << step << ", " << live.size() << " windows";
        }
        if (step % 500 == 0) {
            SCOPED_TRACE(step);
            ExpectTableMatches(handles);
        }
        // A window not in the table is found missing after visiting at most
        // the windows there are, wherever its lookup starts.
        const unsigned limit = static_cast<unsigned>(live.size()) + 1;
        HWND unknown = Unknown(random(kSlots));
        ASSERT_LE(SkinnedWindowLookupLength(unknown), limit) << "step " << step;
    }
    ExpectTableMatches(handles);

    // Once all have gone, every lookup stops at its first slot.
    for (HWND hwnd : handles) {
        if (live.count(hwnd)) Remove(hwnd);
    }
    for (unsigned home = 0; home < kSlots; ++home) EXPECT_EQ(SkinnedWindowLookupLength(Unknown(home)), 1u);
}

TEST_F(WindowTableTest, RemovalAtTheEndOfTheTableMovesTheRunAcrossIt) {
    // Four windows at home 510: slots 510, 511, 0 and 1; one at home 0,
    // pushed to slot 2.
    std::vector<HWND> run = {HandleAt(510, 0), HandleAt(510, 1), HandleAt(510, 2), HandleAt(510, 3)};
    for (HWND hwnd : run) ASSERT_TRUE(Add(hwnd));
    ASSERT_TRUE(Add(HandleAt(0, 0)));
    EXPECT_EQ(SkinnedWindowLookupLength(Unknown(510)), 6u);
    EXPECT_EQ(SkinnedWindowLookupLength(Unknown(0)), 4u);

    Remove(run[0]);
    ExpectTableMatches(run);
    EXPECT_EQ(SkinnedWindowLookupLength(Unknown(510)), 5u);
    Remove(run[2]);
    ExpectTableMatches(run);
    EXPECT_EQ(SkinnedWindowLookupLength(Unknown(510)), 4u);
    // The window at home 0 is back in its own slot, after the two left of
    // the run no longer reach past 511.
    EXPECT_EQ(SkinnedWindowLookupLength(Unknown(0)), 2u);
    EXPECT_EQ(SkinnedWindowLookupLength(Unknown(1)), 1u);
}

TEST_F(WindowTableTest, HoldsAsManyWindowsAsSlotsAndFreesThemForOthers) {
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        std::vector<HWND> all;
        for (unsigned i = 0; i < kSlots; ++i) all.push_back(HandleAt((i * 7) % 64, 100 * cycle + i));
        for (HWND hwnd : all) ASSERT_TRUE(Add(hwnd));
        EXPECT_FALSE(Add(HandleAt(3, 999)));  // full
        EXPECT_EQ(FindSkinnedWindow(HandleAt(3, 999)), nullptr);
        EXPECT_FALSE(Add(all[5]));  // already there
        ExpectTableMatches(all);
        Remove(all[100]);
        EXPECT_TRUE(Add(HandleAt(3, 999)));
        Remove(HandleAt(3, 999));
        for (HWND hwnd : all) Remove(hwnd);
        ExpectTableMatches(all);
        EXPECT_EQ(SkinnedWindowLookupLength(HandleAt(3, 999)), 1u);
    }
}

}  // namespace
