#pragma once
// Dragging data out of the window, in the shape of OLE drag-and-drop: a data
// object offering formats, a drop source that steers the drag, and a backend
// that runs the modal drag loop (DoDragDrop) and answers in OLE's codes. The
// drag-out logic is written against these; the real backend is GTK's
// (platform/linux/gtk/gtk_drag_backend.h), installed once at start-up.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/system_error.h"

namespace kivo::platform {

inline constexpr HResult kDvEFormatEtc = 0x80040064;
inline constexpr HResult kDragDropSDrop = 0x00040100;
inline constexpr HResult kDragDropSCancel = 0x00040101;
inline constexpr HResult kDragDropSUseDefaultCursors = 0x00040102;

using ClipFormat = std::uint16_t;
inline constexpr ClipFormat kCfText = 1;
inline constexpr ClipFormat kCfHdrop = 15;

inline constexpr std::uint32_t kDvAspectContent = 1;
inline constexpr std::uint32_t kTymedHGlobal = 1;
inline constexpr std::uint32_t kTymedIStream = 4;

inline constexpr std::uint32_t kDataDirGet = 1;
inline constexpr std::uint32_t kDataDirSet = 2;

inline constexpr std::uint32_t kDropEffectNone = 0;
inline constexpr std::uint32_t kDropEffectCopy = 1;
inline constexpr std::uint32_t kDropEffectMove = 2;
inline constexpr std::uint32_t kDropEffectLink = 4;

// Mouse buttons and modifier keys held during a drag (MK_*).
inline constexpr std::uint32_t kMkLButton = 0x0001;
inline constexpr std::uint32_t kMkRButton = 0x0002;
inline constexpr std::uint32_t kMkShift = 0x0004;
inline constexpr std::uint32_t kMkControl = 0x0008;
inline constexpr std::uint32_t kMkMButton = 0x0010;

struct FormatEtc {
  ClipFormat format = 0;
  const void* target_device = nullptr;
  std::uint32_t aspect = 0;
  std::int32_t index = 0;
  std::uint32_t tymed = 0;  // medium bits; more than one may be asked for
  bool operator==(const FormatEtc&) const = default;
};

// A storage medium handed out by GetData; the receiver owns the memory.
struct StgMedium {
  std::uint32_t tymed = 0;
  std::vector<std::uint8_t> global;  // the memory block for kTymedHGlobal
};

enum class InterfaceId { Unknown, DataObject, DropSource };

// Reference-counted like COM objects: the creator holds the first reference,
// every holder releases its own, and the object frees itself at zero.
class Unknown {
 public:
  virtual HResult query_interface(InterfaceId id, void** out) = 0;
  virtual std::uint32_t add_ref() = 0;
  virtual std::uint32_t release() = 0;

 protected:
  virtual ~Unknown() = default;
};

// IDataObject, operations in the order of its slots.
class DataObject : public Unknown {
 public:
  virtual HResult get_data(const FormatEtc& format, StgMedium& medium) = 0;
  virtual HResult get_data_here(const FormatEtc& format, StgMedium& medium) = 0;
  virtual HResult query_get_data(const FormatEtc& format) = 0;
  virtual HResult get_canonical_format_etc(const FormatEtc& in, FormatEtc& out) = 0;
  virtual HResult set_data(const FormatEtc& format, const StgMedium& medium, bool release) = 0;
  virtual HResult enum_format_etc(std::uint32_t direction, std::vector<FormatEtc>& formats) = 0;
  virtual HResult d_advise() = 0;
  virtual HResult d_unadvise() = 0;
  virtual HResult enum_d_advise() = 0;
};

// IDropSource.
class DropSource : public Unknown {
 public:
  virtual HResult query_continue_drag(bool escape_pressed, std::uint32_t key_state) = 0;
  virtual HResult give_feedback(std::uint32_t effect) = 0;
};

// The platform's drag machinery for one thread (the GUI thread).
class DragBackend {
 public:
  virtual ~DragBackend() = default;

  // Prepares the thread for drags (OleInitialize); a success must be
  // balanced by uninitialize.
  virtual HResult initialize() = 0;
  virtual void uninitialize() = 0;

  // Runs a drag of the data object and returns when it ends (DoDragDrop):
  // kDragDropSDrop or kDragDropSCancel, or an error; `effect` receives the
  // effect the drop target chose among `allowed_effects`.
  virtual HResult do_drag_drop(DataObject& data, DropSource& source,
                               std::uint32_t allowed_effects, std::uint32_t& effect) = 0;

  // The PNG the next drag shows under the pointer (empty: the system's own
  // icon); used by that drag only. Backends without pictures ignore it.
  virtual void set_drag_icon(const std::string& png_path) { (void)png_path; }
};

// The process-wide backend. Until one is installed, every drag fails with
// kEUnexpected and initialize reports the thread as not prepared.
std::shared_ptr<DragBackend> drag_backend();
void install_drag_backend(std::shared_ptr<DragBackend> backend);

}  // namespace kivo::platform
