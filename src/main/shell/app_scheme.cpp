/*
 * Answers what a page loads through the app's scheme. register_app_scheme ties serve to the web
 * context with the shell as its user data; serve hands a POST to answer_body_invoke and treats
 * other methods as a read of an embedded asset. A read ends in one finish call, either an error
 * from fail or a 200 response with the asset's bytes.
 */
#include "main/shell/app_scheme.h"

#include <libsoup/soup.h>

#include <string>
#include <string_view>

#include "config/assets.h"
#include "config/security_policy.h"
#include "main/bridge_request.h"
#include "main/shell/body_invoke.h"

namespace kivo::shell {
namespace {

// WebKit does not take the error over, so it is freed here after the request has been finished.
void fail(WebKitURISchemeRequest* request, const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, gpointer shell) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method && std::string_view(method) == "POST")
    return answer_body_invoke(*static_cast<GtkShell*>(shell), request);
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  if (!is_app_page(uri)) return fail(request, "not found: " + uri);
  std::string path = webkit_uri_scheme_request_get_path(request);
  // A bare address means the start page. The rewritten path then also serves the lookup, the error
  // text and the choice of security policy.
  if (path.empty() || path == "/") path = "/index.html";
  const auto* asset = config::assets::find(path);
  auto bytes = asset ? config::assets::read(path) : std::nullopt;
  if (!bytes) return fail(request, "not found: " + path);

  // The bytes are not copied again: GBytes points into this heap string, and the deleter frees it
  // once the stream has let go, which may be after serve returns.
  auto* data = new std::string(std::move(*bytes));
  GBytes* gbytes = g_bytes_new_with_free_func(
      data->data(), data->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, data);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(gbytes);
  g_bytes_unref(gbytes);
  // The asset pointer cannot be null here, as bytes is only filled when the lookup found one.
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(asset->raw_size));
  const std::string mime(asset->mime);
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  // Compares the start only, so "text/html; charset=utf-8" counts as a page too.
  if (mime.rfind("text/html", 0) == 0)
    soup_message_headers_append(headers, "Content-Security-Policy",
                                config::content_security_policy_for(path).c_str());
  // The response takes ownership of the headers, so they are not released below.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, GtkShell* shell) {
  const std::string scheme(kAppScheme);
  // The shell is passed as a plain pointer with no destroy callback, so it must outlive the
  // requests of this context.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, shell, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // A secure context, so the page may use the clipboard and other
  // secure-only APIs.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace kivo::shell
