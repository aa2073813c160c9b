#include "main/file_drag_objects.h"

#include <new>

namespace kivo {

using namespace platform;

// Only whole global memory is offered: a request that also allows a stream
// is refused, though QueryGetData accepts the format with any medium.
HResult FileDragDataObject::get_data(const FormatEtc& format, StgMedium& medium) {
  if (format.format != kCfHdrop || format.tymed != kTymedHGlobal) return kDvEFormatEtc;
  try {
    // Each call hands out its own copy, which the receiver frees.
    medium = StgMedium{kTymedHGlobal, block_};
  } catch (const std::bad_alloc&) {
    return kEOutOfMemory;
  }
  return kSOk;
}

HResult FileDragDataObject::get_data_here(const FormatEtc&, StgMedium&) { return kDvEFormatEtc; }

HResult FileDragDataObject::query_get_data(const FormatEtc& format) {
  return format.format == kCfHdrop ? kSOk : kDvEFormatEtc;
}

HResult FileDragDataObject::get_canonical_format_etc(const FormatEtc&, FormatEtc& out) {
  out = FormatEtc{};
  return kENotImpl;
}

HResult FileDragDataObject::set_data(const FormatEtc&, const StgMedium&, bool) {
  return kENotImpl;
}

HResult FileDragDataObject::enum_format_etc(std::uint32_t, std::vector<FormatEtc>& formats) {
  formats = {kDropFilesFormat};
  return kSOk;
}

HResult FileDragDataObject::d_advise() { return kENotImpl; }
HResult FileDragDataObject::d_unadvise() { return kENotImpl; }
HResult FileDragDataObject::enum_d_advise() { return kENotImpl; }

HResult FileDragDropSource::query_continue_drag(bool escape_pressed, std::uint32_t key_state) {
  if (escape_pressed) return kDragDropSCancel;
  return (key_state & kMkLButton) ? kSOk : kDragDropSDrop;
}

HResult FileDragDropSource::give_feedback(std::uint32_t) { return kDragDropSUseDefaultCursors; }

}  // namespace kivo
