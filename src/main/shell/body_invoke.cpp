/*
 * Turns a POST on the app's scheme into a bridge call and its outcome into a JSON response.
 * answer_body_invoke collects the address, headers, body and sending window for read_body_invoke
 * to judge; a refusal is answered with 403 at once, while an accepted call goes to
 * run_bridge_request, directly or through the window's ordered_calls. The request is kept
 * referenced until respond finishes it. A command that fails still answers with status 200 and
 * carries its error in the JSON.
 */
#include "main/shell/body_invoke.h"

#include <libsoup/soup.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/logger.h"
#include "main/bridge_request.h"
#include "main/shell/bridge.h"
#include "main/shell/gtk_shell.h"

namespace kivo::shell {
namespace {

// A missing header and an empty one look the same to the caller: both give an empty string.
std::string header(WebKitURISchemeRequest* request, const char* name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  return value ? value : "";
}

// The body is the page's own bytes, already in this process.
std::vector<std::uint8_t> read_body(WebKitURISchemeRequest* request) {
  std::vector<std::uint8_t> body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (!stream) return body;
  const std::string length = header(request, "Content-Length");
  if (!length.empty()) body.reserve(std::strtoull(length.c_str(), nullptr, 10));
  constexpr std::size_t kStep = 1 << 20;
  // Grows the vector by 1 MiB, reads into the new part and cuts it back to what arrived. A body of
  // 2.5 MiB takes three rounds, the last one short and so final; one of exactly 2 MiB needs a
  // third round that reads nothing.
  for (;;) {
    const std::size_t at = body.size();
    body.resize(at + kStep);
    gsize got = 0;
    const gboolean ok = g_input_stream_read_all(stream, body.data() + at, kStep, &got, nullptr, nullptr);
    body.resize(at + got);
    if (!ok || got < kStep) break;
  }
  g_object_unref(stream);
  return body;
}

void respond(WebKitURISchemeRequest* request, int status, const Json& reply) {
  auto* text = new std::string(script_json(reply));
  GBytes* bytes = g_bytes_new_with_free_func(
      text->data(), text->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, text);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  // The stream holds its own reference, and the size had to be read before this one goes.
  g_bytes_unref(bytes);
  webkit_uri_scheme_response_set_content_type(response, "application/json");
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

void answer_body_invoke(GtkShell& shell, WebKitURISchemeRequest* request) {
  ShellWindow* window = shell.find_by_view(webkit_uri_scheme_request_get_web_view(request));
  // The page's address is taken from the view, not from anything the request says about itself.
  const char* page = window && window->view ? webkit_web_view_get_uri(window->view) : nullptr;
  BridgeDecision decision = read_body_invoke(
      webkit_uri_scheme_request_get_uri(request), header(request, "Origin"),
      header(request, std::string(kBodyKeyHeader).c_str()), read_body(request), page ? page : "",
      window ? window->key : std::string());
  if (!decision.request) {
    log_line("ipc", "refused call from window " + (window ? window->label : std::string("?")) +
                        ": " + decision.log_reason);
    return respond(request, 403, reply_failure(decision.refusal));
  }
  // The answer may come after this function returns, so the request needs a reference of its own;
  // the shared pointer drops it when the last callback is gone.
  g_object_ref(request);
  auto held = std::shared_ptr<WebKitURISchemeRequest>(request, g_object_unref);
  // Shared, so that copies of the callback refer to one request. It can run only once, because
  // run_bridge_request moves the arguments out of it.
  auto call = std::make_shared<BridgeRequest>(std::move(*decision.request));
  auto run = [&shell, label = window->label, held, call](std::function<void(bool)> finished) {
    run_bridge_request(shell, label, *call, [held, finished](const Reply& r) {
      respond(held.get(), 200, r.ok ? reply_success(r.value) : reply_failure(r.error));
      if (finished) finished(r.ok);
    });
  };
  // A call without an order starts now and nobody waits for its end, which is why run tests
  // finished before calling it.
  if (!decision.order) return run(nullptr);
  window->ordered_calls->submit(
      decision.order->chain, decision.order->seq, std::move(run),
      [held, label = window->label, name = call->name](const std::string& why) {
        log_line("ipc", "did not run " + name + " for window " + label + ": " + why);
        respond(held.get(), 200, reply_failure("Command " + name + " did not run: " + why));
      });
}

}  // namespace kivo::shell
