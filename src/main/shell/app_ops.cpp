// event:*, shell:open, process:* and app:* operations.
#include <gio/gio.h>

#include <algorithm>

#include "config/app_config.h"
#include "main/shell/gtk_shell.h"
#include "main/shell/shell_ops.h"

namespace kivo::shell {
namespace {

// The value is fixed when the table is filled and kept inside the handler, so this suits only
// answers that stay the same while the program runs.
OpHandler constant(Json value) {
  return [value = std::move(value)](ShellCall& call) { call.done(Reply::success(value)); };
}

// An event sent without a payload still goes out, carrying JSON null.
Json payload_of(const Json& args) {
  auto it = args.find("payload");
  return it == args.end() ? Json(nullptr) : *it;
}

void emit(ShellCall& call) {
  const std::string event = text_arg(call.args, "event");
  if (event.empty()) return call.done(Reply::failure("event name missing"));
  call.shell.emit_all(event, payload_of(call.args));
  call.done(Reply::success());
}

void emit_to(ShellCall& call) {
  const std::string event = text_arg(call.args, "event");
  if (event.empty()) return call.done(Reply::failure("event name missing"));
  call.shell.emit_to(text_arg(call.args, "target"), event, payload_of(call.args));
  call.done(Reply::success());
}

// Only web and mail addresses leave the app: a page must not start local
// programs or open local files through the desktop's handlers.
void open_address(ShellCall& call) {
  const std::string address = text_arg(call.args, "path");
  // The result is null when the text has no scheme, as with "/etc/hosts"; s then stays empty and
  // the address is refused below.
  char* scheme = g_uri_parse_scheme(address.c_str());
  std::string s = scheme ? scheme : "";
  g_free(scheme);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  if (s != "http" && s != "https" && s != "mailto")
    return call.done(Reply::failure("only http, https and mailto addresses can be opened"));
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) {
    // The message belongs to the error, so it is copied before g_clear_error frees both.
    std::string text = error ? error->message : "cannot open " + address;
    g_clear_error(&error);
    return call.done(Reply::failure(text));
  }
  call.done(Reply::success());
}

}  // namespace

void add_app_ops(OpTable& t) {
  t["event:emit"] = emit;
  t["event:emit_to"] = emit_to;
  // Subscribing and unsubscribing only get a null reply; no listener is recorded here.
  t["event:listen"] = constant(nullptr);
  t["event:unlisten"] = constant(nullptr);
  t["shell:open"] = open_address;
  // The reply is given before quit is called, so the page's call is answered before shutdown
  // begins. Without a code argument the exit code is 0.
  t["process:exit"] = [](ShellCall& call) {
    call.done(Reply::success());
    call.shell.quit(int(number_arg(call.args, "code", 0)));
  };
  // Answers first for the same reason; main starts the program again after the event loop has
  // ended.
  t["process:restart"] = [](ShellCall& call) {
    call.done(Reply::success());
    call.shell.quit(0, true);
  };
  t["app:version"] = constant(std::string(config::kVersion));
  t["app:name"] = constant(std::string(config::kProductName));
  t["app:identifier"] = constant(std::string(config::kIdentifier));
  // These functions report the WebKitGTK library loaded at run time, which can be newer than the
  // headers used for the build.
  t["app:shell_version"] = constant(std::to_string(webkit_get_major_version()) + "." +
                                    std::to_string(webkit_get_minor_version()) + "." +
                                    std::to_string(webkit_get_micro_version()));
  t["app:bundle_type"] = constant("deb");
  t["app:supports_multiple_windows"] = constant(true);
}

}  // namespace kivo::shell
