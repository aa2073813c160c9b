/*
 * Checks the built-in loopback settings and how environment variables replace some of them.
 */
#include "bilibili_loopback/loopback_settings.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace kivo::loopback {
namespace {

TEST(LoopbackSettings, DefaultsToTheRealSiteWithNoTestHooks) {
  const auto s = default_loopback_settings();
  EXPECT_EQ(s.video_site_origin, "https://www.bilibili.com");
  EXPECT_TRUE(s.video_api_origin.starts_with("https://"));
  EXPECT_FALSE(s.allowed_media_domain.empty());
  EXPECT_TRUE(s.ca_file.empty());
  EXPECT_TRUE(s.resolve.empty());
}

// The site origin is not among the variables set here and keeps its default. The resolve list is
// split at commas, and the empty piece between two commas is dropped.
TEST(LoopbackSettings, TheEnvironmentPointsThemAtAStandIn) {
  kivo::test::ScopedEnv api("KIVO_VIDEO_API_ORIGIN", "https://api.kivo-video.test:4443");
  kivo::test::ScopedEnv domain("KIVO_ALLOWED_MEDIA_DOMAIN", "media.kivo-video.test");
  kivo::test::ScopedEnv ca("KIVO_VIDEO_CA_FILE", "/tmp/ca.pem");
  kivo::test::ScopedEnv resolve("KIVO_VIDEO_RESOLVE", "a.test:1:127.0.0.1,,b.test:2:127.0.0.1");
  const auto s = loopback_settings();
  EXPECT_EQ(s.video_api_origin, "https://api.kivo-video.test:4443");
  EXPECT_EQ(s.video_site_origin, "https://www.bilibili.com");
  EXPECT_EQ(s.allowed_media_domain, "media.kivo-video.test");
#ifdef KIVO_DEVELOPMENT
  // Only a development build takes the CA file and the resolve list from the environment; in other
  // builds they stay empty although both variables are set.
  EXPECT_EQ(s.ca_file, "/tmp/ca.pem");
  EXPECT_EQ(s.resolve, (std::vector<std::string>{"a.test:1:127.0.0.1", "b.test:2:127.0.0.1"}));
#else
  EXPECT_TRUE(s.ca_file.empty());
  EXPECT_TRUE(s.resolve.empty());
#endif
}

}  // namespace
}  // namespace kivo::loopback
