/*
 * Checks that asking for a manager folder also creates it, below the application data folder or,
 * without one, below the working folder.
 */
#include <gtest/gtest.h>

#include "commands/data_root.h"
#include "support/test_support.h"

namespace kivo {
namespace {
namespace fs = std::filesystem;

TEST(DataRoot, FoldersAreCreatedOnEveryCall) {
  test::TempDir tmp;
  test::FakeApp app(tmp / "com.kivo.plugin-manager");
  EXPECT_EQ(manager_root_dir(app), tmp / "com.kivo.plugin-manager/KIVO Manager");
  EXPECT_EQ(downloads_dir(app), manager_root_dir(app) / "downloads");
  // With the tree gone, the next call has to build the whole path again.
  fs::remove_all(tmp / "com.kivo.plugin-manager");
  EXPECT_EQ(manager_temp_dir(app), manager_root_dir(app) / "temp");
  EXPECT_TRUE(fs::is_directory(manager_temp_dir(app)));

  // Without an application data folder the base is the working folder.
  test::FakeApp lost{fs::path()};
  const fs::path old = fs::current_path();
  fs::current_path(tmp.path());
  EXPECT_EQ(manager_root_dir(lost), fs::path("./KIVO Manager"));
  EXPECT_TRUE(fs::is_directory(tmp / "KIVO Manager"));
  // The working folder is shared by the whole process, so later tests need the old one back.
  fs::current_path(old);
}

}  // namespace
}  // namespace kivo
