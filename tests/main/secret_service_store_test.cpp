// The Secret Service store against a real keyring. The test run provides a
// private D-Bus session with an unlocked gnome-keyring; without a session
// bus these tests are skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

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

// A keyring that is locked hides its items: the session must then fail with
// the lock named, never read as "signed out" (no token) or "cleared".
// Runs only in the child the next test starts, on a locked keyring.
TEST(LockedKeyring, SessionCommandsNameTheLock) {
  if (!std::getenv("KIVO_LOCKED_KEYRING_CHILD")) GTEST_SKIP() << "runs in its own keyring session";
  platform::install_credential_store(nullptr);
  const Reply loaded = test::call_command("load_auth_token", Json::object());
  EXPECT_FALSE(loaded.ok) << loaded.value.dump();
  EXPECT_EQ(loaded.error,
            "Loading auth token from Windows Credential Manager failed: The keyring is locked "
            "(0x80070005)");
  const Reply cleared = test::call_command("clear_auth_token", Json::object());
  EXPECT_EQ(cleared.error,
            "Clearing auth token from Windows Credential Manager failed: The keyring is locked "
            "(0x80070005)");
  // Storing asks the Secret Service to unlock, which asks the user through
  // its prompter; with no display to show it on, that fails.
  const Json token = {{"token", "t"}, {"expiresAt", 1893456000000}, {"cachedUser", nullptr}};
  const Reply saved = test::call_command("save_auth_token", {{"token", token}});
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.error.rfind("Saving auth token to Windows Credential Manager failed: ", 0), 0u)
      << saved.error;
}

// Each session command against a keyring that no longer answers, with a
// limit of 0.3 seconds: each ends at the limit with that said, never as
// "signed out" or "cleared". A call the limit does not reach still ends, at
// the bus's own timeout of 25 s, with the same words (the limit has passed by
// then); only how long it took tells them apart, so each must end well before
// that timeout. The bound is a failsafe of seconds, not a speed target.
void expect_each_command_ends_at_the_time_limit() {
  const std::string silent = "The keyring did not answer within 0.3 seconds; unlock it and try again "
                             "(0x800705B4)";
  const Json token = {{"token", "t"}, {"expiresAt", 1893456000000}, {"cachedUser", nullptr}};
  const struct {
    const char* command;
    Json args;
    const char* failed;
  } cases[] = {
      {"load_auth_token", Json::object(), "Loading auth token from Windows Credential Manager failed: "},
      {"clear_auth_token", Json::object(), "Clearing auth token from Windows Credential Manager failed: "},
      {"save_auth_token", {{"token", token}}, "Saving auth token to Windows Credential Manager failed: "},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const Reply reply = test::call_command(c.command, c.args);
    EXPECT_EQ(reply.error, c.failed + silent) << c.command;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15))
        << c.command << " was ended by the bus's timeout, not by the keyring's time limit";
  }
}

// A Secret Service that takes calls and never answers (its daemon stopped
// before the first call): connecting is what waits. Runs only in the child
// the test further below starts, with a short limit.
TEST(SilentKeyring, SessionCommandsEndAtTheTimeLimit) {
  if (!std::getenv("KIVO_SILENT_KEYRING_CHILD")) GTEST_SKIP() << "runs in its own keyring session";
  platform::install_credential_store(nullptr);
  expect_each_command_ends_at_the_time_limit();
}

// A Secret Service that stops once the session to it is open: the read, the
// save and the clear themselves are what wait. Runs only in the child the
// test further below starts; $KIVO_KEYRING_PID is the daemon.
TEST(SilentKeyring, CommandsOnAnOpenSessionEndAtTheTimeLimit) {
  if (!std::getenv("KIVO_STOPPING_KEYRING_CHILD")) GTEST_SKIP() << "runs in its own keyring session";
  platform::install_credential_store(nullptr);
  {
    // Opening the session may take long on a busy machine: only a failsafe limit here.
    test::ScopedEnv failsafe("KIVO_KEYRING_TIMEOUT_MS", "300000");
    const Reply first = test::call_command("load_auth_token", Json::object());
    ASSERT_TRUE(first.ok) << first.error;
  }
  ASSERT_EQ(::kill(std::atoi(std::getenv("KIVO_KEYRING_PID")), SIGSTOP), 0);
  test::ScopedEnv limit("KIVO_KEYRING_TIMEOUT_MS", "300");
  expect_each_command_ends_at_the_time_limit();
}

// Runs `filter` of this program in a private D-Bus session with its own
// keyring, after `prepare` (shell lines; $keyring is the daemon's pid) has
// put the keyring in the state the case needs. The child has no $DISPLAY:
// the keyring's unlock prompt (a window) would otherwise wait for a person.
// Its input is /dev/null (the keyring daemon reads the password from it) and
// its output goes to a file, not a pipe the daemon could hold open.
void run_in_own_keyring(const std::string& prepare, const char* filter,
                        const std::vector<std::pair<const char*, const char*>>& env) {
  if (std::system("command -v dbus-run-session gnome-keyring-daemon gdbus >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no dbus-run-session or gnome-keyring-daemon";
  test::TempDir dir;
  const std::string output = (dir.path() / "child.log").string();
  const std::string recipe = R"sh(set -u
export XDG_DATA_HOME="$KIVO_KEYRING_DIR/data" XDG_RUNTIME_DIR="$KIVO_KEYRING_DIR" HOME="$KIVO_KEYRING_DIR"
mkdir -p "$XDG_DATA_HOME"
eval "$(printf 'pw' | gnome-keyring-daemon --unlock --components=secrets)"
gdbus wait --session --timeout 300 org.freedesktop.secrets || exit 90
keyring=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.secrets |
  sed -n 's/.*uint32 \([0-9]*\).*/\1/p')
)sh" + prepare + R"sh(
"$0" --gtest_filter="$KIVO_KEYRING_FILTER"
rc=$?
kill -CONT "$keyring"
kill "$keyring"
exit $rc
)sh";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::unsetenv("DISPLAY");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    for (const auto& [name, value] : env) ::setenv(name, value, 1);
    ::setenv("KIVO_KEYRING_FILTER", filter, 1);
    ::setenv("KIVO_KEYRING_DIR", dir.path().c_str(), 1);
    ::execlp("dbus-run-session", "dbus-run-session", "--", "sh", "-c", recipe.c_str(), self.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  const std::string log = test::read_file(output);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
  EXPECT_NE(log.find("[  PASSED  ] 1 test."), std::string::npos) << log;
}

TEST(LockedKeyring, InItsOwnSession) {
  run_in_own_keyring(R"sh(gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
  --method org.freedesktop.Secret.Service.Lock "['/org/freedesktop/secrets/aliases/default']" || exit 91)sh",
                     "LockedKeyring.SessionCommandsNameTheLock", {{"KIVO_LOCKED_KEYRING_CHILD", "1"}});
}

// The daemon keeps its name on the bus but stops: calls to it are queued and
// never answered.
TEST(SilentKeyring, InItsOwnSession) {
  run_in_own_keyring(R"sh(kill -STOP "$keyring" || exit 92)sh",
                     "SilentKeyring.SessionCommandsEndAtTheTimeLimit",
                     {{"KIVO_SILENT_KEYRING_CHILD", "1"}, {"KIVO_KEYRING_TIMEOUT_MS", "300"}});
}

// The daemon answers until the program's session to it is open, then stops.
TEST(SilentKeyring, AfterConnectingInItsOwnSession) {
  run_in_own_keyring(R"sh(export KIVO_KEYRING_PID="$keyring")sh",
                     "SilentKeyring.CommandsOnAnOpenSessionEndAtTheTimeLimit",
                     {{"KIVO_STOPPING_KEYRING_CHILD", "1"}});
}

}  // namespace
}  // namespace kivo
