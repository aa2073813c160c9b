/*
 * Carries calls from a page to native code and the replies back. connect_bridge installs the
 * `kivo` handler and a page script built with the window's label and key; on_message has messages
 * checked against that key and passes accepted ones to run_bridge_request, which calls with a byte
 * body use as well. Shell operations go to run_shell_op, the rest to the dispatcher, whose reply
 * is brought back to the main thread.
 */
#include "main/shell/bridge.h"

#include "config/app_config.h"
#include "main/bridge_request.h"
#include "main/shell/gtk_shell.h"
#include "main/shell/shell_ops.h"
#include "core/logger.h"

namespace kivo::shell {
namespace {

// Borrowed pointers: the signal connection owns this struct, not the shell or the window, so
// disconnect_bridge must run before the window's record is freed.
struct BridgeData {
  GtkShell* shell;
  ShellWindow* window;
};

// Holds what a pending reply needs until it is answered on the main thread.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  // Takes its own references, as on_message can return before a command has answered.
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  void answer(const Reply& r) {
    const std::string text = script_json(r.ok ? reply_success(r.value) : reply_failure(r.error));
    JSCValue* value = jsc_value_new_from_json(context, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  }
};

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* d = static_cast<BridgeData*>(data);
  GtkShell& shell = *d->shell;
  ShellWindow& window = *d->window;

  char* json_text = jsc_value_to_json(value, 0);
  // Exceptions are off: malformed text becomes a discarded value, and a value without a JSON form
  // is read as null. Both go on to read_bridge_message.
  const Json message = Json::parse(json_text ? json_text : "null", nullptr, false);
  g_free(json_text);
  const char* uri = window.view ? webkit_web_view_get_uri(window.view) : nullptr;
  BridgeDecision decision = read_bridge_message(message, uri ? uri : "", window.key);
  if (!decision.request) {
    log_line("ipc", "refused call from window " + window.label + ": " + decision.log_reason);
    webkit_script_message_reply_return_error_message(reply, decision.refusal.c_str());
    return TRUE;
  }

  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  run_bridge_request(shell, window.label, *decision.request,
                     [pending](const Reply& r) { pending->answer(r); });
  // TRUE claims the message although its answer may still be pending.
  return TRUE;
}

}  // namespace

void run_bridge_request(GtkShell& shell, const std::string& label, BridgeRequest& request,
                        std::function<void(const Reply&)> answer) {
  if (request.kind == BridgeRequest::Kind::Shell) {
    run_shell_op(shell, label, request.name, request.args, std::move(answer));
    return;
  }
  // The arguments are moved, but the name is copied because the unknown-command reply below still
  // needs it.
  CommandCall call{request.name, std::move(request.args), false, label};
  // page_gone gives the window a new number when its page goes, so this ties the call to the page
  // that made it. If the window is gone, the field keeps its default.
  if (const ShellWindow* w = shell.find(label)) call.page = w->page;
  // The command thread answers; the reply goes back on the main thread.
  auto shared = std::make_shared<std::function<void(const Reply&)>>(std::move(answer));
  const bool known = shell.dispatcher().dispatch(std::move(call), [&shell, shared](Reply r) {
    shell.run_on_main([shared, r = std::move(r)] { (*shared)(r); });
  });
  // An unknown command is answered right here, on the caller's thread, without going through
  // run_on_main.
  if (!known) (*shared)(Reply::failure(command_not_found(request.name)));
}

void disconnect_bridge(ShellWindow& window) {
  if (!window.view) return;
  WebKitUserContentManager* ucm = webkit_web_view_get_user_content_manager(window.view);
  // Matches on the function alone, so the BridgeData pointer need not be known; disconnecting also
  // runs the deleter that frees it.
  g_signal_handlers_disconnect_matched(ucm, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                       reinterpret_cast<gpointer>(on_message), nullptr);
}

void connect_bridge(GtkShell& shell, WebKitUserContentManager* ucm, ShellWindow* window) {
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm, "kivo", nullptr);
  auto* data = new BridgeData{&shell, window};
  g_signal_connect_data(ucm, "script-message-with-reply-received::kivo", G_CALLBACK(on_message),
                        data, [](gpointer p, GClosure*) { delete static_cast<BridgeData*>(p); },
                        GConnectFlags(0));
  const std::string script = bridge_page_script(window->label, window->key, config::settings().api_base_url);
  // Injected at document start, so the bridge is there before the page's own scripts run, and in
  // the top frame only, so embedded frames do not receive the window's key.
  WebKitUserScript* user_script =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, user_script);
  webkit_user_script_unref(user_script);
}

}  // namespace kivo::shell
