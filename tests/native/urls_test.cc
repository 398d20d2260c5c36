#include "native/corefoundation.h"
#include "native/exceptions.h"
#include "tests/native/support.h"

namespace native_test {
namespace {

using zel::CFURLRef;
using zel::send;

class UrlsTest : public NativeTest {
 protected:
  static CFURLRef url(const char* text, CFURLRef base = nullptr) {
    return zel::autoreleased(
        zel::CFURLCreateWithString(zel::kDefaultAllocator, string(text), base));
  }
  static std::string absolute(CFURLRef url) { return text(send<zel::id, "absoluteString">(url)); }
};

TEST_F(UrlsTest, ValidTextsKeepTheirText) {
  for (const char* const text :
       {"http://example.com/a?b=c#d", "https://user:word@host:8080/path;part?query#fragment",
        "file:///tmp/a%20b", "file://localhost/tmp/z", "mailto:someone@example.com",
        "http://[::1]:80/", "data:,x%41", "relative/path", "/absolute/path", "?query", "#fragment",
        "a:b:c"}) {
    EXPECT_EQ(absolute(url(text)), text);
  }
}

TEST_F(UrlsTest, TextsThatAreNoUrlsGiveNull) {
  for (const char* const text :
       {"", " ", "http://a b", " http://x", "http://x\n", "http://x/%zz", "http://x/%4",
        "http://x/100%", "http://x/<a>", "http://x/\"q\"", "http://x/^", "http://x/`",
        "http://x/{a}", "http://x/a|b", "http://x/a\\b", "http://x/\x01", "http://x/h\xC3\xA4",
        "http://[::1", "http://x:port/"}) {
    EXPECT_EQ(url(text), nullptr) << text;
  }
}

TEST_F(UrlsTest, NullTextGivesNull) {
  EXPECT_EQ(zel::CFURLCreateWithString(zel::kDefaultAllocator, nullptr, nullptr), nullptr);
}

TEST_F(UrlsTest, RelativeTextsAreResolvedAgainstTheBase) {
  const CFURLRef base = url("http://host/folder/file");
  EXPECT_EQ(absolute(url("other", base)), "http://host/folder/other");
  EXPECT_EQ(absolute(url("/top", base)), "http://host/top");
  EXPECT_EQ(absolute(url("http://elsewhere/", base)), "http://elsewhere/");
  EXPECT_EQ(url("", base), nullptr);
  EXPECT_EQ(url("a b", base), nullptr);
}

TEST_F(UrlsTest, NewUrlsBelongToTheCaller) {
  const CFURLRef made =
      zel::CFURLCreateWithString(zel::kDefaultAllocator, string("http://example.com/"), nullptr);
  EXPECT_EQ(referencesOf(made), 1);
  zel::CFRelease(made);
}

TEST_F(UrlsTest, NeverRaises) {
  for (const char* const text : {"", "http://a b", "::", "//", "%", "http://", "http:///"}) {
    EXPECT_EQ(zel::catching([&] { url(text); }), nullptr) << text;
  }
}

}  // namespace
}  // namespace native_test
