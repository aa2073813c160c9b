/*
 * Routes a page's shell request to its handler. run_shell_op checks the caller's permission first,
 * then looks the operation up in one table filled by the add_ functions. A refused or unknown
 * operation is answered here with a failure.
 */
#include "main/shell/shell_ops.h"

#include "main/bridge_request.h"
#include "core/logger.h"

namespace kivo::shell {
namespace {

const OpTable& op_table() {
  // Built once, on the first call that passes the permission check, and only read afterwards.
  static const OpTable table = [] {
    OpTable t;
    add_window_ops(t);
    add_dialog_ops(t);
    add_app_ops(t);
    add_updater_ops(t);
    return t;
  }();
  return table;
}

}  // namespace

// A value of the wrong type is treated like a missing one: the fallback is returned.
std::string text_arg(const Json& args, std::string_view key, std::string fallback) {
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool bool_arg(const Json& args, std::string_view key, bool fallback) {
  auto it = args.find(key);
  return it != args.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

double number_arg(const Json& args, std::string_view key, double fallback) {
  auto it = args.find(key);
  return it != args.end() && it->is_number() ? it->get<double>() : fallback;
}

void run_shell_op(GtkShell& shell, const std::string& caller, const std::string& op,
                  const Json& args, OpDone done) {
  if (auto refusal = shell_op_refusal(caller, op)) {
    log_line("ipc", "refused " + op + " from window " + caller);
    return done(Reply::failure(*refusal));
  }
  const auto& table = op_table();
  auto it = table.find(op);
  if (it == table.end()) return done(Reply::failure(op + " is not available"));
  // Handlers can rely on args being an object. From here on the handler holds done and owes the
  // answer.
  ShellCall call{shell, caller, args.is_object() ? args : Json::object(), std::move(done)};
  it->second(call);
}

}  // namespace kivo::shell
