#pragma once
// Automation mode for end-to-end tests: WebKit's WebDriver drives the main
// window's web view.
namespace kivo::shell {

class GtkShell;

inline constexpr const char* kAutomationFlag = "--automation";

void enable_automation(GtkShell& shell);

}  // namespace kivo::shell
