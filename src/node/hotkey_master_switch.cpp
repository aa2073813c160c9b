/*
 * Holds the process-wide hotkey switch, on until something stores false.
 */
#include "node/hotkey_master_switch.h"

namespace kivo {

std::atomic<bool> hotkey_master_switch{true};

}  // namespace kivo
