// The session commands through the command table, against an in-memory
// credential store.
#include "main/auth_token_store.h"

#include <gtest/gtest.h>

#include "memory_credential_store.h"
#include "support/test_support.h"

namespace kivo {
namespace {

using test::call_command;

// gtest builds a new fixture object for each test, so every test starts with its own empty store
// and nothing carries over from the one before.
class AuthTokenCommands : public ::testing::Test {
 protected:
  void SetUp() override { platform::install_credential_store(store); }
  // The installed store is process-wide state; passing nullptr drops this test's store so that
  // later code does not reach it.
  void TearDown() override { platform::install_credential_store(nullptr); }

  static std::string target() { return std::string(kAuthTokenTarget); }
  // The outer "token" is the command's argument name; the record passed in has a field of the same
  // name, so the payload nests as token.token.
  Reply save(const Json& token) { return call_command("save_auth_token", {{"token", token}}); }
  Reply load() { return call_command("load_auth_token", Json::object()); }
  Reply clear() { return call_command("clear_auth_token", Json::object()); }

  // Shared with the platform layer: the test keeps this handle to look into items, and to set deny
  // or max_blob while the commands use the same object.
  std::shared_ptr<test::MemoryCredentialStore> store =
      std::make_shared<test::MemoryCredentialStore>();
};

void expect_value(const Reply& r, const Json& v) {
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, v);
}

void expect_error(const Reply& r, const std::string& e) {
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, e);
}

TEST_F(AuthTokenCommands, NothingStoredLoadsAndClearsAsNull) {
  expect_value(load(), nullptr);
  expect_value(clear(), nullptr);
}

TEST_F(AuthTokenCommands, SavedRecordLoadsBackInItsWrittenForm) {
  // The unknown member "more" is dropped and the absent cachedUser is written out as null, so the
  // stored text always has the same three members.
  expect_value(save({{"token", "k"}, {"expiresAt", 1}, {"more", 1}}), nullptr);
  const auto& c = store->items.at(target());
  EXPECT_EQ(c.user, "kivo-auth-token");
  EXPECT_EQ(store->blob_text(target()), R"({"token":"k","expiresAt":1,"cachedUser":null})");
  const Reply r = load();
  expect_value(r, Json::parse(R"({"token":"k","expiresAt":1,"cachedUser":null})"));
  // Comparing the dumped text pins the member order token, expiresAt, cachedUser, which is not
  // alphabetical.
  EXPECT_EQ(r.value.dump(), R"({"token":"k","expiresAt":1,"cachedUser":null})");

  // A new save replaces the record; clear removes it.
  expect_value(save({{"token", "n"}, {"expiresAt", -5}, {"cachedUser", {{"b", 1}, {"a", 2}}}}),
               nullptr);
  // A negative expiresAt is accepted, and the cachedUser given as b, a comes back sorted as a, b.
  EXPECT_EQ(load().value.dump(), R"({"token":"n","expiresAt":-5,"cachedUser":{"a":2,"b":1}})");
  expect_value(clear(), nullptr);
  expect_value(load(), nullptr);
  // Clearing must remove the entry itself; a stored null would also load as null but would leave
  // an item here.
  EXPECT_TRUE(store->items.empty());
}

TEST_F(AuthTokenCommands, BadArgumentsStoreNothing) {
  expect_error(save({{"token", "k"}, {"expiresAt", 1.5}}),
               "invalid args `token` for command `save_auth_token`: invalid type: floating point "
               "`1.5`, expected i64");
  expect_error(save({{"token", "k"}, {"expiresAt", "1"}}),
               "invalid args `token` for command `save_auth_token`: invalid type: string \"1\", "
               "expected i64");
  // A missing argument has its own wording, distinct from an argument that is present with a wrong
  // field.
  expect_error(call_command("save_auth_token", Json::object()),
               "invalid args `token` for command `save_auth_token`: command save_auth_token "
               "missing required key token");
  // Arguments are converted before the store is touched, so none of the three refused saves leaves
  // an entry.
  EXPECT_TRUE(store->items.empty());
}

TEST_F(AuthTokenCommands, StoreRefusalsCarryThePrefixAndSystemText) {
  // From here the store refuses all three operations; each error is the operation's own prefix,
  // then the system text, then the code in parentheses.
  store->deny = true;
  expect_error(save({{"token", "k"}, {"expiresAt", 1}}),
               "Saving auth token to Windows Credential Manager failed: Access is denied. "
               "(0x80070005)");
  expect_error(load(),
               "Loading auth token from Windows Credential Manager failed: Access is denied. "
               "(0x80070005)");
  expect_error(clear(),
               "Clearing auth token from Windows Credential Manager failed: Access is denied. "
               "(0x80070005)");
}

TEST_F(AuthTokenCommands, TooLargeRecordKeepsTheEarlierOne) {
  store->max_blob = 2560;
  expect_value(save({{"token", "old"}, {"expiresAt", 1}}), nullptr);
  // The 3000-character token alone exceeds the 2560-byte limit, so the write is refused whole
  // instead of being cut short.
  expect_error(save({{"token", std::string(3000, 'x')}, {"expiresAt", 2}}),
               "Saving auth token to Windows Credential Manager failed: The parameter is "
               "incorrect. (0x80070057)");
  EXPECT_EQ(load().value["token"], "old");
}

// A blob that cannot be read is reported but not deleted. The byte indexes count from 0:
// {"token":"a fills bytes 0 to 10, so the stray \xFF sits at 11, while the cut-off three-byte
// sequence starts at 10.
TEST_F(AuthTokenCommands, ForeignBlobsFailEveryLoadUntilCleared) {
  struct Case {
    std::string blob;
    std::string error;
  } cases[] = {
      {"{\"token\":\"a\xFF\"}",
       "Failed to decode auth token payload: invalid utf-8 sequence of 1 bytes from index 11"},
      {"{\"token\":\"\xE2\x82", "Failed to decode auth token payload: incomplete utf-8 byte "
                                "sequence from index 10"},
      {"{\"token\":\"a\"}", "Failed to parse auth token payload: missing field `expiresAt` at "
                            "line 1 column 13"},
      {"secret", "Failed to parse auth token payload: syntax error"},
  };
  for (const auto& c : cases) {
    // put_raw bypasses the save command, which could not produce these blobs.
    store->put_raw(target(), c.blob);
    // Loading twice shows that a failed load leaves the blob in place and fails the same way
    // again.
    for (int i = 0; i < 2; ++i) {
      const Reply r = load();
      EXPECT_FALSE(r.ok);
      // rfind with position 0 is a prefix test, so the parser may add detail after the expected
      // text.
      EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
    }
    expect_value(clear(), nullptr);
    expect_value(load(), nullptr);
  }
}

TEST_F(AuthTokenCommands, SystemErrorWithoutMessageIsTheCodeAlone) {
  EXPECT_EQ((platform::SystemError{0x80070005, ""}.text()), "0x80070005");
  // The code is padded to eight hex digits: 0x1F becomes 0x0000001F.
  EXPECT_EQ((platform::SystemError{0x1F, "Odd."}.text()), "Odd. (0x0000001F)");
}

}  // namespace
}  // namespace kivo
