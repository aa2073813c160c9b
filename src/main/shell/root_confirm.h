#pragma once
// The native question before an install root that is not one of the grading
// application's own folders takes effect. The page cannot answer it: it is a
// GTK dialog of the shell, not a page element.
#include <optional>

namespace kivo::shell {

// Development builds only: KIVO_TEST_ROOT_ANSWER ("yes" or "no") answers the
// question without the dialog, for tests that drive the program. Release
// builds always ask.
std::optional<bool> test_root_answer();

}  // namespace kivo::shell
