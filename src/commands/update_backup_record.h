#pragma once
// backup.json of an update backup: every managed path with the name of its
// saved copy, or null when no file was there.
#include <optional>
#include <string>
#include <vector>

namespace kivo {

struct UpdateBackupEntry {
  std::string original_path;
  std::optional<std::string> backup_name;
};

struct UpdateBackupManifest {
  std::vector<UpdateBackupEntry> entries;
};

// Pretty JSON, two-space indent, no final newline. Throws Json::exception
// when a text cannot be serialised.
std::string update_backup_record_text(const UpdateBackupManifest& record);

// Strict reading: missing or repeated members and wrong types are refused;
// unknown keys are ignored; a record may also be a list of its values.
std::optional<UpdateBackupManifest> parse_update_backup_record(const std::string& text,
                                                               std::string& reason);

}  // namespace kivo
