/*
 * Turns a result code into fixed-width text, and gives that text alone when the message is empty.
 */
#include "platform/system_error.h"

#include <cstdio>

namespace kivo::platform {

std::string hresult_hex(HResult code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(code));
  return buf;
}

std::string SystemError::text() const {
  if (message.empty()) return hresult_hex(code);
  return message + " (" + hresult_hex(code) + ")";
}

}  // namespace kivo::platform
