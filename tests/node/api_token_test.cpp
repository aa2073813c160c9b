/*
 * Follows the API token through its life on disk: made on the first call, saved, read back on
 * later calls and replaced when the file is missing or unusable. A token that can't be saved is
 * held in process memory until a later call manages to write it. Each test therefore starts and
 * ends by dropping that held token, and works in its own temporary APPDATA folder, where the log
 * is read too.
 */
#include "node/api_token.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "core/logger.h"
#include "support/test_support.h"

namespace kivo {
namespace {

class ApiToken : public ::testing::Test {
 protected:
  // The members are built before this runs, so the logger starts with APPDATA already pointing at
  // the temporary folder.
  void SetUp() override {
    init_logger();
    forget_unsaved_api_token();
  }
  void TearDown() override { forget_unsaved_api_token(); }
  std::filesystem::path file() const { return dir / "KORVA+" / "api_token"; }
  std::string log() const { return test::read_file(dir / "KORVA+" / "nodetoggle.log"); }

  test::TempDir dir;
  // Declared after dir because its initializer reads dir; it is also destroyed first, so the
  // variable is restored before the folder goes.
  test::ScopedEnv appdata{"APPDATA", dir.path().string()};
};

// The whole string must match, so a stray newline or padding character fails too.
bool looks_generated(const std::string& token) {
  return std::regex_match(token, std::regex("[A-Za-z0-9_-]{43}"));
}

TEST_F(ApiToken, MadeSavedOwnerOnlyAndThenReused) {
  const std::string token = load_or_create_api_token();
  EXPECT_TRUE(looks_generated(token)) << token;
  EXPECT_EQ(test::read_file(file()), token);
  struct stat st{};
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(load_or_create_api_token(), token);
  EXPECT_NE(log().find("sd_api | token generated & persisted"), std::string::npos);
  EXPECT_EQ(log().find(token), std::string::npos) << "the token is never logged";

  std::filesystem::remove(file());
  const std::string next = load_or_create_api_token();
  EXPECT_NE(next, token) << "a deleted file gives a new token";
  EXPECT_EQ(test::read_file(file()), next);
}

// After trimming, a token needs at least 16 bytes of valid UTF-8. The length is in bytes, not
// characters: six euro signs are 18 bytes and pass.
TEST_F(ApiToken, FileContentRules) {
  struct Case {
    std::string content;
    std::optional<std::string> kept;  // nothing: replaced by a new token
  } cases[] = {
      {"  0123456789abcdef \r\n", "0123456789abcdef"},
      {"0123456789abcde", std::nullopt},  // 15 bytes
      {"", std::nullopt},
      {" \n\t ", std::nullopt},
      {"0123456789abcdef\xFF", std::nullopt},  // not UTF-8
      {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
       "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},  // 18 bytes
      {"\xEF\xBB\xBF" "0123456789abcdef", "\xEF\xBB\xBF" "0123456789abcdef"},  // BOM stays
      {"has inner  spaces ok", "has inner  spaces ok"},
  };
  for (const auto& c : cases) {
    std::filesystem::create_directories(file().parent_path());
    test::write_file(file(), c.content);
    const std::string token = load_or_create_api_token();
    if (c.kept) {
      EXPECT_EQ(token, *c.kept);
      // Trimming affects the returned value alone; the spaces and line ending remain on disk.
      EXPECT_EQ(test::read_file(file()), c.content) << "the file is left as it was";
    } else {
      EXPECT_TRUE(looks_generated(token)) << c.content;
      EXPECT_EQ(test::read_file(file()), token);
    }
  }
}

TEST_F(ApiToken, UnsavableTokenIsKeptAndSavedOnceItCanBe) {
  // A folder where the token file should be: it can be neither read nor written.
  std::filesystem::create_directories(file());
  const std::string token = load_or_create_api_token();
  EXPECT_TRUE(looks_generated(token));
  EXPECT_EQ(load_or_create_api_token(), token) << "not a new token per request";
  EXPECT_NE(log().find("token generated but not persisted"), std::string::npos);

  // Once the file can be made, the next call saves that same token.
  std::filesystem::remove(file());
  EXPECT_EQ(load_or_create_api_token(), token);
  EXPECT_EQ(test::read_file(file()), token);
  const std::string text = log();
  // The two log texts differ, which shows the token was saved from memory and not generated a
  // second time.
  EXPECT_EQ(text.find("token generated & persisted"), std::string::npos);
  EXPECT_NE(text.find("token persisted on a later try"), std::string::npos);

  // From then on the file rules: removed, it is made anew.
  std::filesystem::remove(file());
  const std::string next = load_or_create_api_token();
  EXPECT_NE(next, token);
  EXPECT_EQ(test::read_file(file()), next);
}

}  // namespace
}  // namespace kivo
