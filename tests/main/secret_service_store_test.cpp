// The Secret Service store against a real keyring. The test run provides a
// private D-Bus session with an unlocked gnome-keyring; without a session
// bus these tests are skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "main/auth_token_store.h"
#include "platform/credential_store.h"
#include "support/test_support.h"

namespace kivo {
namespace {

class SecretServiceStore : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no D-Bus session";
  }
  // Tests run in parallel processes: each works under its own target.
  std::string target(const char* name) const {
    return std::string("com.kivo.test.") + name + "." + std::to_string(::getpid());
  }
  std::shared_ptr<platform::CredentialStore> store = platform::make_secret_service_store();
};

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST_F(SecretServiceStore, WritesReplacesReadsAndRemoves) {
  const std::string t = target("cycle");
  auto missing = store->read(t);
  ASSERT_TRUE(std::holds_alternative<platform::SystemError>(missing));
  EXPECT_EQ(std::get<platform::SystemError>(missing).code, platform::kENotFound)
      << std::get<platform::SystemError>(missing).text();

  ASSERT_FALSE(store->write({t, "kivo-auth-token", bytes("first")}));
  ASSERT_FALSE(store->write({t, "kivo-auth-token", bytes("second")}));
  auto read = store->read(t);
  ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(read))
      << std::get<platform::SystemError>(read).text();
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(read), bytes("second"));

  EXPECT_FALSE(store->remove(t));
  auto gone = store->remove(t);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->code, platform::kENotFound);
}

TEST_F(SecretServiceStore, KeepsBytesThatAreNotText) {
  const std::string t = target("binary");
  const std::vector<std::uint8_t> blob = {0xFF, 0x00, 0xC3, 0x28, 0x7B, 0x00};
  ASSERT_FALSE(store->write({t, "other", blob}));
  auto read = store->read(t);
  ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(read));
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(read), blob);
  EXPECT_FALSE(store->remove(t));
}

// The only test on the real target name: the commands end to end.
TEST_F(SecretServiceStore, SessionCommandsRoundTrip) {
  platform::install_credential_store(nullptr);
  const Reply cleared = test::call_command("clear_auth_token", Json::object());
  ASSERT_TRUE(cleared.ok) << cleared.error;
  EXPECT_EQ(test::call_command("load_auth_token", Json::object()).value, nullptr);

  const Json token = {{"token", "tök"}, {"expiresAt", 1893456000000}, {"cachedUser", {{"name", "Ann"}}}};
  const Reply saved = test::call_command("save_auth_token", {{"token", token}});
  ASSERT_TRUE(saved.ok) << saved.error;
  const Reply loaded = test::call_command("load_auth_token", Json::object());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(loaded.value.dump(),
            R"({"token":"tök","expiresAt":1893456000000,"cachedUser":{"name":"Ann"}})");

  // A foreign blob under the target fails the load until cleared.
  ASSERT_FALSE(platform::credential_store()->write(
      {std::string(kAuthTokenTarget), "kivo-auth-token", {0x7B, 0xFF}}));
  const Reply bad = test::call_command("load_auth_token", Json::object());
  EXPECT_EQ(bad.error, "Failed to decode auth token payload: invalid utf-8 sequence of 1 bytes "
                       "from index 1");
  EXPECT_TRUE(test::call_command("clear_auth_token", Json::object()).ok);
  EXPECT_EQ(test::call_command("load_auth_token", Json::object()).value, nullptr);
}

}  // namespace
}  // namespace kivo
