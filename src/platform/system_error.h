#pragma once
// Result codes and system error texts in the form the page and the log
// expect from the Windows build: 32-bit HRESULTs, and errors written as the
// system's message, a blank and the code in parentheses.
#include <cstdint>
#include <string>

namespace kivo::platform {

using HResult = std::uint32_t;

inline constexpr HResult kSOk = 0x00000000;
inline constexpr HResult kENotImpl = 0x80004001;
inline constexpr HResult kENoInterface = 0x80004002;
inline constexpr HResult kEFail = 0x80004005;
inline constexpr HResult kEUnexpected = 0x8000FFFF;
inline constexpr HResult kEAccessDenied = 0x80070005;
inline constexpr HResult kEOutOfMemory = 0x8007000E;
inline constexpr HResult kEInvalidArg = 0x80070057;
inline constexpr HResult kEServiceNotActive = 0x80070426;
inline constexpr HResult kENotFound = 0x80070490;  // ERROR_NOT_FOUND as an HRESULT
inline constexpr HResult kETimeout = 0x800705B4;   // ERROR_TIMEOUT as an HRESULT

// Success codes have the top bit clear (S_OK, S_FALSE and the like).
inline constexpr bool succeeded(HResult code) { return (code & 0x80000000u) == 0; }

// "0x" and eight upper-case hexadecimal digits.
std::string hresult_hex(HResult code);

struct SystemError {
  HResult code = kEFail;
  std::string message;  // the system's own words; may be empty

  // "<message> (0x80070005)", or "0x80070005" alone when there is no message.
  std::string text() const;
};

}  // namespace kivo::platform
