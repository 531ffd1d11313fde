// A search key typed as the user types it, as Unicode key input (SendInput
// with KEYEVENTF_UNICODE, as an input method delivers characters), reaches
// the site as the GBK bytes of the key, percent-encoded, whatever the
// system's code page: the box holds UTF-16 and the key is made GBK from it.
#include <string>
#include <vector>

#include "app/search_key_encoding.h"
#include "tests/app/reader_in_front.h"
#include "tests/support/window_text.h"
#include "text/utf16_text.h"

namespace {

class TypedSearchKeyTest : public ReaderInFrontTest {
protected:
    // The stress site, its requests counted apart for this program (benches
    // of other languages run beside it, each with process ids of its own).
    static std::string Fixture() {
        return "stress~typed" + std::to_string(GetACP()) + "-" + std::to_string(GetCurrentProcessId());
    }
    Text SiteRoot() const override { return TestSiteAddress("fixture/" + Fixture() + "/"); }

    // Types the characters into the empty search box once the window is in
    // front with the box focused; pumps until the keys are taken.
    bool TypeIntoSearchBox(const std::wstring& characters) {
        HWND box = Handle("编辑框3");
        SetWindowTextW(box, L"");
        SetFocus(box);
        if (!TakeForeground() || !PumpUntil([&] { return GetFocus() == box; }, 5000)) return false;
        std::vector<INPUT> inputs;
        for (wchar_t unit : characters) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = unit;
            input.ki.dwFlags = KEYEVENTF_UNICODE;
            inputs.push_back(input);
            input.ki.dwFlags |= KEYEVENTF_KEYUP;
            inputs.push_back(input);
        }
        return real_input::Send(std::move(inputs)) && PumpUntilKeysTaken();
    }
};

TEST_F(TypedSearchKeyTest, TypedKeyReachesTheSiteAsItsGbkBytes) {
    const struct {
        std::wstring typed;
        Text key;  // as the box holds it, in GBK
    } cases[] = {
        {L"山海", "山海"},
        {L"青禾 ab", "青禾 ab"},
        {L"第1章", "第1章"},
        // Characters that GBK lacks become its replacement character; the
        // rest of the key stays.
        {L"\xD55C" L"山", "?山"},
        {L"\xD840\xDC00" L"海", WideToText(L"\xD840\xDC00") + "海"},
    };
    const std::string search = "/fixture/" + Fixture() + "/modules/article/search.php?searchkey=";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(TypeIntoSearchBox(c.typed));
        EXPECT_EQ(WindowText(Handle("编辑框3")), c.key);
        ClickSearch();
        EXPECT_EQ(LastRequestTarget(Fixture()), search + EncodeSearchKey(c.key));
    }
    // On the wire, byte for byte: 山海 in GBK.
    EXPECT_EQ(EncodeSearchKey("山海"), "%C9%BD%BA%A3");
}

}  // namespace
