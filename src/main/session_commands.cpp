// The login-session store and file drag-out commands.
#include <functional>

#include "main/auth_token_store.h"
#include "main/command_table.h"
#include "main/file_drag_out.h"

namespace kivo {

std::vector<CommandRow> session_command_rows() {
  std::vector<CommandRow> rows;
  rows.push_back(command("save_auth_token", save_auth_token, args::Record<AuthTokenPayload>{"token"}));
  rows.push_back(command("load_auth_token", load_auth_token));
  rows.push_back(command("clear_auth_token", clear_auth_token));
  rows.push_back(command("start_file_drag",
                         [](App& app, std::vector<std::string>& paths, std::string& icon) {
                           start_file_drag(app, std::move(paths), icon);
                         },
                         args::AppHandle{}, args::Texts{"paths"}, args::OptionalText{"icon"}));
  return rows;
}

}  // namespace kivo
