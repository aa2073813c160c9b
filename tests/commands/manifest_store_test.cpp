#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "commands/manifest_store.h"
#include "support/test_support.h"

extern char** environ;

namespace kivo {
namespace {
namespace fs = std::filesystem;

constexpr const char* kWriterEnv = "KIVO_MANIFEST_WRITER_DIR";

// Two large, distinct manifests, so a kill lands inside a write.
std::string big_manifest(char fill) {
  return "{\"plugins\":\"" + std::string(256 << 10, fill) + "\"}";
}

// Started as the crash test's writer child, this program does nothing but
// write the two manifests in turn until it is killed.
[[maybe_unused]] const bool kIsWriterChild = [] {
  const char* dir = std::getenv(kWriterEnv);
  if (!dir) return false;
  test::FakeApp app{fs::path(dir)};
  const std::string texts[] = {big_manifest('a'), big_manifest('b')};
  for (unsigned i = 0;; ++i) (void)write_manifest(app, texts[i % 2]);
}();

struct ManifestStore : ::testing::Test {
  test::TempDir tmp;
  test::FakeApp app{tmp.path()};
  fs::path root = tmp / "KIVO Manager";
  fs::path p = root / "manifest.json";
  fs::path b = root / "manifest.json.bak";
  fs::path t = root / "manifest.json.tmp";

  Reply run(const std::string& name, Json args = Json::object()) {
    return test::call_command(name, args, &app);
  }
  void put(const fs::path& file, const std::optional<std::string>& text) {
    fs::create_directories(root);
    if (text) test::write_file(file, *text);
  }
};

TEST_F(ManifestStore, PathsLieInTheDataRoot) {
  EXPECT_EQ(run("get_manifest_path").value, p.string());
  const ManifestPaths paths = manifest_paths(app);
  EXPECT_EQ(paths.backup, b);
  EXPECT_EQ(paths.temp, t);
}

TEST_F(ManifestStore, ReadRepairsFromTheBackup) {
  const std::string good = "{ \"b\": 1,\n  \"a\": [] }";
  const std::string backup = "{\"from\":\"backup\"}";
  struct Case {
    const char* label;
    std::optional<std::string> manifest, bak;
    bool ok;
    std::string content_or_error;
    bool recovered;
  } cases[] = {
      {"valid", good, backup, true, good, false},
      {"no manifest, backup unused", std::nullopt, backup, false, "Manifest file does not exist", false},
      {"empty", "", backup, true, backup, true},
      {"array", "[]", backup, true, backup, true},
      {"trailing comma", "{\"a\":1,}", backup, true, backup, true},
      {"trailing garbage", "{\"a\":1} x", backup, true, backup, true},
      {"truncated", "{\"a\":", backup, true, backup, true},
      {"not UTF-8", "{\"a\":\"\xff\"}", backup, false,
       "Failed to read manifest: stream did not contain valid UTF-8", false},
      {"both damaged", "{", "[1]", false,
       "Manifest file is corrupt or incomplete (no valid backup available): " + p.string(), false},
      {"no backup", "nul", std::nullopt, false,
       "Manifest file is corrupt or incomplete (no valid backup available): " + p.string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(root);
    put(p, c.manifest);
    put(b, c.bak);
    Reply r = run("read_manifest");
    ASSERT_EQ(r.ok, c.ok) << r.error;
    if (!c.ok) {
      EXPECT_EQ(r.error, c.content_or_error);
      if (c.manifest) {
        EXPECT_EQ(test::read_file(p), *c.manifest);  // left as it was
      }
      continue;
    }
    ASSERT_TRUE(r.value.is_object());
    EXPECT_EQ(r.value.dump(), Json({{"content", c.content_or_error},
                                   {"recovered", c.recovered},
                                   {"revision", manifest_revision(c.content_or_error)}})
                                 .dump());
    // A repair writes the backup back: both hold it, no temporary stays.
    EXPECT_EQ(test::read_file(p), c.recovered ? backup : good);
    EXPECT_FALSE(fs::exists(t));
  }
}

TEST_F(ManifestStore, FailedWriteBackIsOnlyReportedOnTheConsole) {
  put(p, "");
  put(b, "{}");
  fs::create_directories(t / "blocked");  // the temporary cannot be created
  ::testing::internal::CaptureStderr();
  Reply r = run("read_manifest");
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value.dump(), R"({"content":"{}","recovered":true,"revision":")" + manifest_revision("{}") + "\"}");
  EXPECT_NE(err.find("[manifest] self-heal write-back failed: Is a directory"), std::string::npos);
}

TEST_F(ManifestStore, WriteKeepsTheLastValidTextAsBackup) {
  // The first write has nothing to back up.
  ASSERT_TRUE(run("write_manifest", {{"data", "{}"}}).ok);
  EXPECT_FALSE(fs::exists(b));

  const std::string exact = "{\n  \"z\": 1,  \"a\" : 2\n}";
  ASSERT_TRUE(run("write_manifest", {{"data", exact}}).ok);
  EXPECT_EQ(test::read_file(p), exact);  // byte for byte, no newline added
  EXPECT_EQ(test::read_file(b), "{}");
  EXPECT_FALSE(fs::exists(t));

  // Over a damaged file the older backup stays.
  test::write_file(p, "{\"cut");
  ASSERT_TRUE(run("write_manifest", {{"data", "{\"n\":3}"}}).ok);
  EXPECT_EQ(test::read_file(p), "{\"n\":3}");
  EXPECT_EQ(test::read_file(b), "{}");
}

// Refreshing the backup either completes or leaves the old backup: a
// failure half-way (here: the disk fills) never leaves a torn one.
TEST_F(ManifestStore, AFailedBackupRefreshKeepsTheOldBackup) {
  const std::string current = big_manifest('c');
  put(p, current);
  put(b, "{\"b\":1}");
  {
    test::ScopedFileSizeLimit full_disk(4096);
    EXPECT_EQ(run("write_manifest", {{"data", "{\"n\":1}"}}).error,
              "Failed to back up manifest: File too large");
  }
  EXPECT_EQ(test::read_file(b), "{\"b\":1}");
  EXPECT_EQ(test::read_file(p), current);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(root)) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"manifest.json", "manifest.json.bak"}));
}

// Two windows read the same text; the first write wins, the second (based
// on what is no longer on disk) is refused and changes nothing.
TEST_F(ManifestStore, AWriteBasedOnAnOlderRevisionIsRefused) {
  put(p, "{\"n\":0}");
  const Json read = run("read_manifest").value;
  const std::string seen = read["revision"];
  Reply first = run("write_manifest", {{"data", "{\"n\":1}"}, {"revision", seen}});
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(first.value, manifest_revision("{\"n\":1}"));
  EXPECT_NE(first.value, seen);

  struct Case {
    const char* label;
    std::optional<std::string> manifest;
    std::string revision;
    bool ok;
  } cases[] = {
      {"stale", "{\"n\":1}", seen, false},
      {"current", "{\"n\":1}", manifest_revision("{\"n\":1}"), true},
      {"no revision: unconditional", "{\"n\":1}", "", true},
      {"file gone since the read", std::nullopt, seen, false},
      {"changed by hand, same length", "{\"n\":2}", manifest_revision("{\"n\":1}"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(root);
    put(p, c.manifest);
    put(b, "{\"b\":1}");
    Reply r = run("write_manifest", {{"data", "{\"w\":1}"}, {"revision", c.revision}});
    EXPECT_EQ(r.ok, c.ok);
    if (c.ok) continue;
    EXPECT_EQ(r.error, kManifestChanged);
    EXPECT_EQ(fs::exists(p), c.manifest.has_value());
    if (c.manifest) {
      EXPECT_EQ(test::read_file(p), *c.manifest);
    }
    EXPECT_EQ(test::read_file(b), "{\"b\":1}");
  }
}

TEST_F(ManifestStore, WriteRefusesAnythingButAnObject) {
  put(p, "{\"p\":1}");
  put(b, "{\"b\":1}");
  for (const char* bad : {"null", "[1]", "{", "", "\"{}\"", "{} {}", "{\"a\":1,}"}) {
    SCOPED_TRACE(bad);
    Reply r = run("write_manifest", {{"data", bad}});
    EXPECT_EQ(r.error, "Invalid JSON: manifest must be a valid JSON object");
    EXPECT_EQ(test::read_file(p), "{\"p\":1}");
    EXPECT_EQ(test::read_file(b), "{\"b\":1}");
    EXPECT_FALSE(fs::exists(t));
  }
  // Deep nesting is judged without recursion.
  const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_TRUE(run("write_manifest", {{"data", deep}}).ok);
}

TEST_F(ManifestStore, FailedWriteLeavesTheManifestAndRemovesTheTemporary) {
  put(p, "{\"old\":1}");
  fs::create_directories(t);  // an empty folder where the temporary goes
  Reply r = run("write_manifest", {{"data", "{\"new\":1}"}});
  EXPECT_EQ(r.error, "Failed to write manifest: Is a directory");
  EXPECT_EQ(test::read_file(p), "{\"old\":1}");
  EXPECT_FALSE(fs::exists(t));
}

TEST_F(ManifestStore, ExistsRecreatesADeletedDataRoot) {
  EXPECT_EQ(run("manifest_exists").value, false);
  fs::remove_all(root);
  EXPECT_EQ(run("manifest_exists").value, false);
  EXPECT_TRUE(fs::is_directory(root));
  put(p, "anything");
  EXPECT_EQ(run("manifest_exists").value, true);
}

// A writer killed at any moment leaves the old or the new manifest, whole.
TEST_F(ManifestStore, SurvivesAWriterKilledMidWrite) {
  const std::string a = big_manifest('a'), bb = big_manifest('b');
  ASSERT_TRUE(write_manifest(app, a).ok);
  const std::string env = std::string(kWriterEnv) + "=" + tmp.path().string();
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(const_cast<char*>(env.c_str()));
  envp.push_back(nullptr);
  char arg0[] = "writer";
  char* argv[] = {arg0, nullptr};

  // A write shows as a file of the wrong size (truncated, growing). Round r
  // kills the writer at the (r % 4 + 1)-th such moment it sees, so the
  // kills land in the backup copy and in the write of the new text alike.
  const std::uintmax_t full = a.size();
  auto some_file_half_written = [&] {
    for (const fs::path* f : {&p, &b, &t}) {
      std::error_code ec;
      const auto size = fs::file_size(*f, ec);
      if (!ec && size != full) return true;
    }
    return false;
  };
  int recovered = 0;
  for (int round = 0; round < 12; ++round) {
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int moments = 0;
    bool was_half = false;
    while (moments <= round % 4 && std::chrono::steady_clock::now() < give_up) {
      const bool half = some_file_half_written();
      if (half && !was_half) ++moments;
      was_half = half;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

    auto r = read_manifest(app);
    ASSERT_TRUE(r.ok) << r.error;
    const Json& parsed = r.value;
    const std::string content = parsed.at("content");
    ASSERT_TRUE(content == a || content == bb) << "round " << round << ": " << content.size();
    recovered += parsed.at("recovered").get<bool>();
  }
  EXPECT_EQ(recovered, 0);  // the manifest itself was never torn
}

}  // namespace
}  // namespace kivo
