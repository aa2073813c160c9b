#pragma once
// The shell's own services that the page reaches over the bridge
// ({type: "shell", op: "<plugin>:<operation>"}); the list is in docs/ipc.md.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/reply.h"
#include "core/json.h"

namespace kivo::shell {

class GtkShell;

using OpDone = std::function<void(const Reply&)>;

struct ShellCall {
  GtkShell& shell;
  std::string caller;  // the calling window's label
  Json args;
  OpDone done;         // answers exactly once, on the main thread
};

using OpHandler = std::function<void(ShellCall&)>;
using OpTable = std::map<std::string, OpHandler, std::less<>>;

// Checks the caller's permission, then runs the operation.
void run_shell_op(GtkShell& shell, const std::string& caller, const std::string& op,
                  const Json& args, OpDone done);

// Each group adds its operations.
void add_window_ops(OpTable& table);
void add_dialog_ops(OpTable& table);
void add_app_ops(OpTable& table);
void add_updater_ops(OpTable& table);

// Reading optional arguments.
std::string text_arg(const Json& args, std::string_view key, std::string fallback = {});
bool bool_arg(const Json& args, std::string_view key, bool fallback);
double number_arg(const Json& args, std::string_view key, double fallback);

}  // namespace kivo::shell
