/*
 * Checks the rules for talking to the video service: finding a video id in text, vetting media
 * URLs, building request headers and reading a total from Content-Range. A media URL takes two
 * steps: parse_media_url normalises the text or sets an error, then validate_media_url returns a
 * refusal, with nullopt meaning accepted.
 */
#include "bilibili_loopback/request_rules.h"

#include <gtest/gtest.h>

namespace kivo::loopback {
namespace {

TEST(ExtractBvid, FindsTheFirstBvRunOfTwelve) {
  // An id is an upper-case "BV" and ten ASCII letters or digits, and longer text is cut after
  // twelve characters. Only the first "BV" is tried: in "?from=BVx&v=BV1xx411c7mD" it breaks off
  // at "&", and the good id behind it is not found.
  struct Case {
    const char* text;
    std::optional<std::string> id;
  } cases[] = {
      {"https://www.bilibili.com/video/BV1xx411c7mD?p=2", "BV1xx411c7mD"},
      {"BV1xx411c7mD", "BV1xx411c7mD"},
      {"BV1xx411c7mDextra99", "BV1xx411c7mD"},
      {"xyBV1xx411c7mD", "BV1xx411c7mD"},
      {"https://b.example/video/bv1xx411c7mD", std::nullopt},
      {"BV1xx411c7m/", std::nullopt},
      {"BV1xx411c7m", std::nullopt},
      {"?from=BVx&v=BV1xx411c7mD", std::nullopt},
      {"BV1xx411c\xC3\xA9mD", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(extract_bvid(c.text), c.id) << c.text;
}

TEST(ValidateMediaUrl, AcceptsTheDomainAndItsSubdomainsOverHttpsOnly) {
  const std::string domain = "bilivideo.com";
  // A host passes if it equals the domain or ends in a dot and the domain, so xbilivideo.com is
  // refused, as is a trailing dot. The port plays no part.
  struct Case {
    const char* url;
    std::optional<std::string> refusal;
  } cases[] = {
      {"https://bilivideo.com/v.mp4", std::nullopt},
      {"https://cn.bilivideo.com/v.mp4", std::nullopt},
      {"https://a.b.bilivideo.com/v.mp4?x=1", std::nullopt},
      {"https://cn.bilivideo.com:8443/v.mp4", std::nullopt},
      {"HTTPS://CN.BiliVideo.COM/v.mp4", std::nullopt},
      {"http://cn.bilivideo.com/v.mp4", "Bilibili media URL must use HTTPS"},
      {"ftp://cn.bilivideo.com/v.mp4", "Bilibili media URL must use HTTPS"},
      {"https://xbilivideo.com/v.mp4", "Bilibili media host is not allowed: xbilivideo.com"},
      {"https://bilivideo.com./v.mp4", "Bilibili media host is not allowed: bilivideo.com."},
      {"https://bilivideo.com.evil.net/v.mp4",
       "Bilibili media host is not allowed: bilivideo.com.evil.net"},
      {"https://203.0.113.9/v.mp4", "Bilibili media host is not allowed: 203.0.113.9"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto url = parse_media_url(c.url, error);
    // Refused URLs must parse as well: a refusal comes from the rules, not from a parse error.
    ASSERT_TRUE(url) << c.url << ": " << error;
    EXPECT_EQ(validate_media_url(*url, domain), c.refusal) << c.url;
  }
}

TEST(ValidateMediaUrl, SerialisesSchemeAndHostInLowerCase) {
  std::string error;
  const auto url = parse_media_url("HTTPS://CN.BiliVideo.COM/Path/V.mp4?Q=A", error);
  ASSERT_TRUE(url);
  // Path and query keep their letter case, since only scheme and host ignore it.
  EXPECT_EQ(url->text, "https://cn.bilivideo.com/Path/V.mp4?Q=A");

  // A host outside ASCII is turned into its "xn--" form, and the domain check works on that.
  const auto international =
      parse_media_url("https://\xE4\xBE\x8B\xE3\x81\x88.bilivideo.com/v", error);
  ASSERT_TRUE(international) << error;
  EXPECT_EQ(international->host, "xn--r8jz45g.bilivideo.com");
  EXPECT_EQ(validate_media_url(*international, "bilivideo.com"), std::nullopt);
}

TEST(ValidateMediaUrl, TextThatIsNoUrlDoesNotParse) {
  // The second literal is split because "\x8D" directly followed by b would take the b as another
  // hex digit.
  for (const char* text : {"not a url",
                           "https://a\xE2\x80\x8D"
                           "b.bilivideo.com/v"}) {
    std::string error;
    EXPECT_FALSE(parse_media_url(text, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

TEST(VideoServiceHeaders, RefererEndsWithSlashOriginDoesNot) {
  std::string error;
  const auto client = HttpClient::create(default_loopback_settings(), error);
  const HttpRequest request = apply_video_service_headers(*client, "https://cn.bilivideo.com/v");
  EXPECT_EQ(request.url, "https://cn.bilivideo.com/v");
  EXPECT_EQ(request.headers, (std::vector<std::string>{"Referer: https://www.bilibili.com/",
                                                       "Origin: https://www.bilibili.com"}));
}

TEST(ContentRangeTotal, ReadsTheNumberBehindTheFirstSlash) {
  // One leading plus is accepted, but a blank or a second slash is not. A total of 0 is a real
  // value, distinct from nullopt, and a number one past the 64-bit maximum gives nullopt instead
  // of wrapping to 0.
  struct Case {
    const char* value;
    std::optional<std::uint64_t> total;
  } cases[] = {
      {"bytes 0-0/12345", 12345},
      {"bytes */12345", 12345},
      {"bytes 0-0/*", std::nullopt},
      {"bytes 0-0/+12345", 12345},
      {"bytes 0-0/-1", std::nullopt},
      {"bytes 0-0/ 12345", std::nullopt},
      {"bytes 0-0/12345 ", std::nullopt},
      {"bytes 0-0/18446744073709551615", 18446744073709551615ull},
      {"bytes 0-0/18446744073709551616", std::nullopt},
      {"bytes 0-0", std::nullopt},
      {"bytes 0-0/", std::nullopt},
      {"bytes 0-0/1/2", std::nullopt},
      {"bytes 0-0/0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_content_range_total(c.value), c.total) << c.value;
}

}  // namespace
}  // namespace kivo::loopback
