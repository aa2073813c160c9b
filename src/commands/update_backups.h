#pragma once
// Update backups: copies of a plugin's files taken before an update, put
// back by a two-pass rollback when the update fails.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/reply.h"
#include "core/json.h"

namespace kivo {

struct UpdateBackupResult {
  std::string backup_id;
  std::uint64_t backed_up = 0;
  std::uint64_t missing = 0;
};
void to_json(Json& j, const UpdateBackupResult& r);

// <data root>/update-backups/<id>; refuses an id that is empty or holds
// anything but ASCII letters, digits and hyphens.
Outcome<std::filesystem::path> update_backup_dir(App& app, const std::string& id);

Outcome<UpdateBackupResult> create_update_backup(App& app,
                                                 const std::vector<std::string>& source_paths);
Status restore_update_backup(App& app, const std::string& backup_id,
                             const std::vector<std::string>& new_paths);
Status remove_update_backup(App& app, const std::string& backup_id);

}  // namespace kivo
