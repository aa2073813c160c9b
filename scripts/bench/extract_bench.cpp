// Extracts one package the way the extract_package command does, into a
// data folder given on the command line; prints the extraction folder.
//
//   extract_bench <package.zip> <data folder>
#include <cstdio>
#include <filesystem>

#include "commands/package_extraction.h"

namespace {

class BenchApp : public kivo::App {
 public:
  explicit BenchApp(std::filesystem::path dir) : dir_(std::move(dir)) {}
  void emit_all(std::string_view, const kivo::Json&) override {}
  void run_on_main(std::function<void()> work) override { work(); }
  std::filesystem::path app_data_dir() const override { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <package.zip> <data folder>\n", argv[0]);
    return 2;
  }
  BenchApp app(argv[2]);
  const auto result = kivo::extract_package(app, argv[1]);
  if (!result.ok) {
    std::fprintf(stderr, "%s\n", result.error.c_str());
    return 1;
  }
  std::printf("%s\n", result.value.c_str());
  return 0;
}
