#pragma once
// The files the user chose in a native save dialog during this run. A report
// is written only to one of them: the page cannot name a file to overwrite.
#include <string>

namespace kivo {

void remember_save_choice(const std::string& path);
bool is_save_choice(const std::string& path);

}  // namespace kivo
