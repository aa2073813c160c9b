/*
 * Asks the user, in a native GTK dialog, whether a folder may become an install root. The calling
 * thread picks the texts by the manifest's language, hands the dialog to the main thread and waits
 * on a future for the answer. An answer preset in the shell's options skips all of this.
 */
#include "main/shell/root_confirm.h"

#include <cstdlib>
#include <future>
#include <string>

#include "commands/data_root.h"
#include "core/json.h"
#include "core/small_file.h"
#include "main/shell/gtk_shell.h"
#include "main/window_labels.h"

namespace kivo::shell {
namespace {

struct RootQuestion {
  const char* title;
  const char* question;  // {KIND}
  const char* detail;    // {path}
  const char* cancel;
  const char* accept;
};

constexpr RootQuestion kEnglish{
    "Change install root", "Use this folder as the {KIND} install root?",
    "{path}\n\nThis folder is not one the manager detected. The manager will install, move and "
    "remove plugin files in it.",
    "Cancel", "Use this folder"};
constexpr RootQuestion kChinese{"更改安装根目录", "将此文件夹用作 {KIND} 安装根目录？",
                                "{path}\n\n此文件夹不是管理器检测到的文件夹。管理器将在其中安装、"
                                "移动和删除插件文件。",
                                "取消", "使用此文件夹"};

// The language the user chose, as the manifest records it.
const RootQuestion& question_texts(const App& app) {
  const auto text = read_small_file(manager_root_path(app) / "manifest.json");
  if (!text) return kEnglish;
  // With exceptions off, broken JSON gives a discarded value, which is not an object, so the
  // question falls back to English.
  const Json doc = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  const Json* lang = nullptr;
  if (doc.is_object())
    if (auto s = doc.find("settings"); s != doc.end() && s->is_object())
      if (auto l = s->find("language"); l != s->end()) lang = &*l;
  return lang && lang->is_string() && lang->get<std::string>() == "zh" ? kChinese : kEnglish;
}

// Replaces only the first occurrence of the key; a text without it comes back unchanged.
std::string filled(std::string text, const std::string& key, const std::string& value) {
  if (auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
  return text;
}

// Changes ASCII letters only, independent of the locale: "ab1" becomes "AB1".
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

std::optional<bool> test_root_answer() {
#ifdef KIVO_DEVELOPMENT
  // An empty variable counts as unset; a value other than "yes" means no.
  if (const char* v = std::getenv("KIVO_TEST_ROOT_ANSWER"); v && *v) return std::string(v) == "yes";
#endif
  return std::nullopt;
}

bool GtkShell::confirm_install_root(const std::string& kind, const std::string& path) {
  if (options_.root_answer) return *options_.root_answer;
  const RootQuestion& texts = question_texts(*this);
  std::promise<bool> answer;
  auto answered = answer.get_future();
  // Capturing locals by reference works because this function stays in answered.get() until the
  // dialog's answer is set.
  run_on_main([&] {
    ShellWindow* main = find(kMainLabel);
    GtkWidget* dialog = gtk_message_dialog_new(main ? main->window : nullptr, GTK_DIALOG_MODAL,
                                               GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s",
                                               filled(texts.question, "{KIND}", upper(kind)).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), texts.title);
    // The path goes in through "%s", so a percent sign in a folder name is not read as a format.
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                             filled(texts.detail, "{path}", path).c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), texts.cancel, GTK_RESPONSE_CANCEL, texts.accept,
                           GTK_RESPONSE_ACCEPT, nullptr);
    // Enter cancels by default, so accepting takes a deliberate choice.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    // gtk_dialog_run spins a nested main loop, so other main-thread events are still handled while
    // the question is open.
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Closing the dialog without choosing a button also counts as no.
    answer.set_value(response == GTK_RESPONSE_ACCEPT);
  });
  return answered.get();
}

}  // namespace kivo::shell
