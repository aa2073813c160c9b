/*
 * Answers by really writing a file, because permission bits alone do not reveal, for example, a
 * read-only mount.
 */
#include "commands/write_permission.h"

#include <filesystem>
#include <system_error>

#include "commands/file_ops.h"

namespace kivo {

Json test_write_permission(const std::string& path) {
  auto result = [](const char* status, std::string message) {
    Json r = Json::object();
    r["status"] = status;
    r["message"] = std::move(message);
    return r;
  };
  if (!path_exists(path)) return result("missing", "Folder does not exist");
  if (!is_folder(path)) return result("missing", "Path is not a directory");

  const auto probe = std::filesystem::path(path) / ".kivo-write-test";
  if (auto ec = write_whole_file(probe, "test"))
    return result("no_write_permission", "Cannot write to folder: " + ec.message());
  // The write has already given the answer, so a failed removal does not change it.
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return result("writable", "Folder is writable");
}

}  // namespace kivo
