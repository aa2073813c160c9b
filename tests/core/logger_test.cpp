/*
 * Checks the log's time format, its folder choice, and where lines go before and after init.
 * Logger state is shared by the process, so the order of calls within a test matters: output is
 * captured first, then the logger is initialised, then lines are written. Each test that
 * initialises the logger first points APPDATA at its own temporary folder, and so keeps clear of
 * the user's log.
 */
#include "core/logger.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/korva_folder.h"
#include "support/test_support.h"

namespace kivo {
namespace {

// Inputs are seconds and nanoseconds since 1970. 57600 s is 16:00 UTC, and eight hours more wraps
// to 00:00 with no date shown. Milliseconds are cut, not rounded: 999999999 ns gives .999. A time
// before 1970 is treated as zero, its nanoseconds dropped too.
TEST(Logger, TimestampIsUtcPlusEight) {
  struct Case {
    std::int64_t s, n;
    const char* expect;
  } cases[] = {
      {57600, 250000000, "00:00:00.250"},        // 16:00:00.250 UTC
      {86399, 999999999, "07:59:59.999"},        // 23:59:59.999 UTC
      {0, 0, "08:00:00.000"},
      {-5, 123456789, "08:00:00.000"},           // before 1970
      {1765000000, 5000000, "13:46:40.005"},
  };
  for (const auto& c : cases) EXPECT_EQ(log_timestamp(c.s, c.n), c.expect) << c.s;
}

// The order is APPDATA, then XDG_DATA_HOME, then .local/share under HOME. Each later case clears
// the earlier variables, which would otherwise win.
TEST(Logger, KorvaFolderFollowsTheEnvironment) {
  {
    test::ScopedEnv a("APPDATA", "/x/appdata");
    EXPECT_EQ(korva_data_folder(), std::filesystem::path("/x/appdata/KORVA+"));
  }
  {
    test::ScopedEnv a("APPDATA", std::nullopt);
    test::ScopedEnv x("XDG_DATA_HOME", "/x/data");
    EXPECT_EQ(korva_data_folder(), std::filesystem::path("/x/data/KORVA+"));
  }
  {
    test::ScopedEnv a("APPDATA", std::nullopt);
    test::ScopedEnv x("XDG_DATA_HOME", std::nullopt);
    test::ScopedEnv h("HOME", "/home/u");
    EXPECT_EQ(korva_data_folder(), std::filesystem::path("/home/u/.local/share/KORVA+"));
  }
}

// The logger is process-wide, so its whole life is one test: before init,
// init (twice), lines from many threads, fields.
TEST(Logger, LinesGoToTheFileOnlyAfterInit) {
  test::TempDir dir;
  test::ScopedEnv a("APPDATA", dir.path().string());
  const auto log = dir.path() / "KORVA+" / "nodetoggle.log";

  testing::internal::CaptureStderr();
  log_line("early", "before init");
  const std::string early = testing::internal::GetCapturedStderr();
  EXPECT_NE(early.find("[node-toggle] ["), std::string::npos);
  EXPECT_NE(early.find("] early | before init\n"), std::string::npos);
  // Logging before init must not create the file as a side effect.
  EXPECT_FALSE(std::filesystem::exists(log));

  // Each call writes its own header and init line, hence the counts of 2 below.
  init_logger();
  init_logger();
  constexpr int kThreads = 8, kLines = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      // Appended, not joined: GCC 12 misreads a join here as overlapping copies.
      std::string area = "t";
      area += std::to_string(t);
      for (int i = 0; i < kLines; ++i) log_line(area, std::string(200, 'x'));
    });
  // All workers must finish first, so that the three field lines are the last in the file.
  for (auto& th : threads) th.join();
  // Empty fields are left out together with their p=, r= or e= label; with all three empty only "g
  // | " remains.
  log_fields("f", "", "connected=true", "");
  log_fields("g", "", "", "");
  log_fields("h", "a", "b", "c");

  const std::string text = test::read_file(log);
  EXPECT_EQ(text.find("before init"), std::string::npos);
  std::istringstream in(text);
  std::string line;
  int headers = 0, inits = 0, worker_lines = 0;
  std::vector<std::string> tail;
  while (std::getline(in, line)) {
    // Each line starts with "[", a 12-character time and "] ", 15 characters in all. The checks
    // below rely on that width.
    ASSERT_EQ(line.substr(0, 1), "[");
    ASSERT_EQ(line.substr(13, 2), "] ");
    if (line.find("=== KIVO Node Toggle (kivotek) v0.1.0 ===") != std::string::npos) headers++;
    if (line.find("] init | Logger initialised") != std::string::npos) inits++;
    if (line.find(" | " + std::string(200, 'x')) != std::string::npos) {
      worker_lines++;
      // 15 for the prefix, 2 for a tag such as "t0", 3 for " | " and 200 for the text make 220.
      // Two mixed lines would break this length.
      EXPECT_EQ(line.size(), 15 + 2 + 3 + 200u) << line;  // never interleaved
    }
    tail.push_back(line.substr(15));
  }
  EXPECT_EQ(headers, 2);
  EXPECT_EQ(inits, 2);
  EXPECT_EQ(worker_lines, kThreads * kLines);
  ASSERT_GE(tail.size(), 3u);
  EXPECT_EQ(tail[tail.size() - 3], "f | r=connected=true");
  EXPECT_EQ(tail[tail.size() - 2], "g | ");
  EXPECT_EQ(tail[tail.size() - 1], "h | p=a | r=b | e=c");
}

}  // namespace
}  // namespace kivo

namespace kivo {
namespace {

TEST(Logger, UnwritableFolderLosesOnlyTheFileCopy) {
  test::TempDir dir;
  test::write_file(dir / "not-a-folder", "x");
  // The data folder would have to be created beneath a regular file, which cannot succeed.
  test::ScopedEnv a("APPDATA", (dir / "not-a-folder").string());
  testing::internal::CaptureStderr();
  init_logger();
  log_line("tag", "still on stderr");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("] init | Logger initialised\n"), std::string::npos);
  EXPECT_NE(err.find("] tag | still on stderr\n"), std::string::npos);
}

}  // namespace
}  // namespace kivo
