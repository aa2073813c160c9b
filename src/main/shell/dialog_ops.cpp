// dialog:* operations: native open, save and message dialogs.
#include <cctype>

#include "commands/save_choices.h"
#include "main/shell/gtk_shell.h"
#include "main/shell/shell_ops.h"

namespace kivo::shell {
namespace {

// "zip" also matches "ZIP" and "Zip": GTK patterns are case-sensitive.
std::string any_case_pattern(const std::string& extension) {
  // Letters become a bracket pair and other characters stay as they are: "zip" gives
  // "*.[zZ][iI][pP]" and "7z" gives "*.7[zZ]".
  std::string pattern = "*.";
  // The loop variable is unsigned because isalpha, tolower and toupper are undefined for negative
  // values, which a plain char can hold for non-ASCII bytes.
  for (unsigned char c : extension) {
    if (std::isalpha(c)) {
      pattern += '[';
      pattern += char(std::tolower(c));
      pattern += char(std::toupper(c));
      pattern += ']';
    } else {
      pattern += char(c);
    }
  }
  return pattern;
}

void add_filters(GtkFileChooser* chooser, const Json& args) {
  auto it = args.find("filters");
  // Filters are optional: without an array the chooser shows files of all kinds. Entries of the
  // wrong type are skipped below rather than failing the dialog.
  if (it == args.end() || !it->is_array()) return;
  for (const auto& f : *it) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_arg(f, "name").c_str());
    if (auto ext = f.find("extensions"); ext != f.end() && ext->is_array())
      for (const auto& e : *ext)
        if (e.is_string()) gtk_file_filter_add_pattern(filter, any_case_pattern(e.get<std::string>()).c_str());
    // The chooser takes over the new filter, so there is nothing to release here.
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// What one open file dialog needs until the user answers. It owns the dialog reference and the
// pending reply; run_file_dialog creates it and on_response, which deletes it, must run once only.
struct DialogJob {
  GtkFileChooserNative* dialog;
  OpDone done;
  bool multiple;
  bool save;
};

void on_response(GtkNativeDialog* native, gint response, gpointer data) {
  auto* job = static_cast<DialogJob*>(data);
  // Stays null when the user cancels, which is still a successful reply and not an error.
  Json result = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    // Both the list and its strings belong to the caller: the strings are freed in the loop, the
    // list after it.
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(native));
    Json list = Json::array();
    for (GSList* f = files; f; f = f->next) {
      list.push_back(static_cast<const char*>(f->data));
      // The file a report may now be written to.
      if (job->save) remember_save_choice(static_cast<const char*>(f->data));
      g_free(f->data);
    }
    g_slist_free(files);
    // The shape follows the request, not the number of files: with multiple set, one choice gives
    // ["/tmp/a"], otherwise "/tmp/a".
    if (job->multiple) {
      result = list;
    } else if (!list.empty()) {
      result = list.front();
    }
  }
  job->done(Reply::success(result));
  // No parent container owns a native chooser, so the reference from its creation has to be
  // dropped here.
  g_object_unref(job->dialog);
  delete job;
}

// Null when the calling window no longer exists; the dialog then opens without a parent.
GtkWindow* parent_of(ShellCall& call) {
  ShellWindow* w = call.shell.find(call.caller);
  return w ? w->window : nullptr;
}

void run_file_dialog(ShellCall& call, GtkFileChooserAction action, bool multiple) {
  const std::string title = text_arg(call.args, "title");
  // The empty title and the button labels go in as null, which leaves the wording to GTK.
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.empty() ? nullptr : title.c_str(), parent_of(call), action, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  add_filters(chooser, call.args);
  const std::string default_path = text_arg(call.args, "defaultPath");
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!default_path.empty()) {
      // A slash decides how the default is read: "report.zip" is only a suggested name, while
      // "/tmp/report.zip" is handed over as a path.
      if (default_path.find('/') == std::string::npos) {
        gtk_file_chooser_set_current_name(chooser, default_path.c_str());
      } else {
        gtk_file_chooser_set_filename(chooser, default_path.c_str());
      }
    }
  } else if (!default_path.empty()) {
    // When opening, the default path is the folder to start in, not a file to select.
    gtk_file_chooser_set_current_folder(chooser, default_path.c_str());
  }
  // The reply callback is moved to the heap because this function returns while the dialog is
  // still open.
  auto* job = new DialogJob{dialog, std::move(call.done), multiple,
                            action == GTK_FILE_CHOOSER_ACTION_SAVE};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), job);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void open_dialog(ShellCall& call) {
  const bool directory = bool_arg(call.args, "directory", false);
  run_file_dialog(call,
                  directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
                  bool_arg(call.args, "multiple", false));
}

void save_dialog(ShellCall& call) { run_file_dialog(call, GTK_FILE_CHOOSER_ACTION_SAVE, false); }

void message_dialog(ShellCall& call) {
  // A missing or unknown kind is shown as information.
  const std::string kind = text_arg(call.args, "kind", "info");
  const GtkMessageType type = kind == "error"     ? GTK_MESSAGE_ERROR
                              : kind == "warning" ? GTK_MESSAGE_WARNING
                                                  : GTK_MESSAGE_INFO;
  // The text goes through "%s" so that a percent sign in it, as in "100% done", is not read as a
  // format.
  GtkWidget* dialog = gtk_message_dialog_new(parent_of(call), GTK_DIALOG_MODAL, type,
                                             GTK_BUTTONS_OK, "%s",
                                             text_arg(call.args, "message").c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), text_arg(call.args, "title").c_str());
  auto* done = new OpDone(std::move(call.done));
  // The response code is ignored: OK and closing the window both just end the message, and the
  // caller gets the same empty success.
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint, gpointer data) {
                     auto* done = static_cast<OpDone*>(data);
                     (*done)(Reply::success());
                     delete done;
                     gtk_widget_destroy(GTK_WIDGET(d));
                   }),
                   done);
  // Shown without a nested main loop, so the call returns at once and the reply comes from the
  // handler above.
  gtk_widget_show(dialog);
}

}  // namespace

// These operations return before the user has answered; their replies arrive later through
// call.done.
void add_dialog_ops(OpTable& t) {
  t["dialog:open"] = open_dialog;
  t["dialog:save"] = save_dialog;
  t["dialog:message"] = message_dialog;
}

}  // namespace kivo::shell
