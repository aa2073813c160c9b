// The login-session store and file drag-out commands.
#include <functional>

#include "main/auth_token_store.h"
#include "main/command_table.h"
#include "main/file_drag_out.h"

namespace kivo {

std::vector<CommandRow> session_command_rows() {
  using namespace args;
  return {
      command("save_auth_token", save_auth_token, Record<AuthTokenPayload>{"token"}),
      command("load_auth_token", load_auth_token),
      command("clear_auth_token", clear_auth_token),
      command(
          "start_file_drag",
          [](App& app, std::vector<std::string>& paths, std::string& icon) {
            // The paths are moved on because start_file_drag keeps them for the GUI thread and
            // returns without waiting for the drag. An icon other than the saved preview is logged
            // and dropped there, not answered as an error.
            start_file_drag(app, std::move(paths), icon);
          },
          AppHandle{}, Texts{"paths"}, OptionalText{"icon"}),
  };
}

}  // namespace kivo
