/*
 * Lets a WebDriver session drive the running app. enable_automation opens the shell's context to
 * sessions; when one starts, on_automation_started describes the application to it and connects
 * on_create_web_view, which hands over the main window's existing view instead of making one.
 */
#include "main/shell/automation.h"

#include "config/app_config.h"
#include "main/shell/gtk_shell.h"
#include "main/window_labels.h"

namespace kivo::shell {
namespace {

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  ShellWindow* main = static_cast<GtkShell*>(data)->find(kMainLabel);
  // The window is looked up when the session asks; with no main window it gets no view.
  return main ? main->view : nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(config::kProductName).c_str());
  webkit_application_info_set_version(info, 0, 2, 8);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

}  // namespace

void enable_automation(GtkShell& shell) {
  webkit_web_context_set_automation_allowed(shell.context(), TRUE);
  g_signal_connect(shell.context(), "automation-started", G_CALLBACK(on_automation_started), &shell);
}

}  // namespace kivo::shell
