// A worker may still be inside FetchPage while the process ends, after the C
// runtime has destroyed the program's statics. This program fetches at that
// very moment: its exit handler is registered before any other static is
// constructed, so it runs after every static destructor. It ends with 0 only
// when the fetch works as at any other time: a page declaring its character
// set comes back decoded, received cookies are collected and merged, a
// redirect target is read, and a pattern's quote placeholder is replaced.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "http/http_client.h"
#include "text/regex_object.h"
#include "tests/support/test_site.h"

namespace {

int failures = 0;

void Check(bool passed, const char* what, const Text& seen) {
    if (passed) return;
    ++failures;
    std::fprintf(stderr, "after the statics: %s; got \"%s\"\n", what, seen.c_str());
}

void FetchAfterTheStatics() {
    // tests/site/fixture_charsets.py: UTF-8 with Hangul, which GBK lacks.
    Text page = FetchPage(TestSiteAddress("fixture/charsets/utf8"));
    Check(page == "<meta charset=\"utf-8\">\r\n<p>青禾 ?? end</p>", "the page decoded from UTF-8", page);

    Text jar = "old=1;gone=2;";
    Text received;
    FetchPage(TestSiteAddress("cookies?set=Set-Cookie%3A%20sid%3D7%3B%20path%3D%2F&set=Set-Cookie%3A%20gone%3Ddeleted"),
              0, "", &jar, &received);
    Check(received == "sid=7;gone=deleted", "the received cookies", received);
    Check(jar == "old=1;sid=7;", "the merged cookies", jar);

    Text location;
    FetchPage(TestSiteAddress("redirect?to=/elsewhere"), 0, "", nullptr, nullptr, "", nullptr, true, "", "", "", "",
              "", 0, &location);
    Check(location == "/elsewhere", "the redirect target", location);

    RegexObject regex;
    regex.Create("a#引号(b)", "xa\"b", false, false, true, true);
    Text group = regex.SubMatchText(1, 1);
    Check(regex.MatchCount() == 1 && group == "b", "the quote placeholder", group);

    std::fflush(stderr);
    // An exit handler cannot change the exit code otherwise.
    if (failures) ExitProcess(1);
}

// Constructed before every static of default priority, in every object of
// the program: the handler it registers runs after all their destructors.
struct RegisterFirst {
    RegisterFirst() { std::atexit(FetchAfterTheStatics); }
};
__attribute__((init_priority(101))) RegisterFirst registerFirst;

}  // namespace

int main() { return 0; }
