#pragma once
// The two objects of a file drag: the data object that carries the
// drop-file block and hands out copies of it, and the drop source that ends
// the drag on escape or when the left button is released.
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/drag_source.h"

namespace kivo {

// The one format a file drag offers.
inline constexpr platform::FormatEtc kDropFilesFormat{
    platform::kCfHdrop, nullptr, platform::kDvAspectContent, -1, platform::kTymedHGlobal};

// Reference counting and identity shared by both objects: created with one
// reference for the creator, deleted when the last one is released.
template <class Interface, platform::InterfaceId kOwnId>
class RefCounted : public Interface {
 public:
  platform::HResult query_interface(platform::InterfaceId id, void** out) override {
    if (id != platform::InterfaceId::Unknown && id != kOwnId) {
      *out = nullptr;
      return platform::kENoInterface;
    }
    add_ref();
    *out = static_cast<Interface*>(this);
    return platform::kSOk;
  }
  std::uint32_t add_ref() override { return ++refs_; }
  std::uint32_t release() override {
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ~RefCounted() override = default;

 private:
  std::atomic<std::uint32_t> refs_{1};
};

class FileDragDataObject final
    : public RefCounted<platform::DataObject, platform::InterfaceId::DataObject> {
 public:
  // Takes over the block; a target that keeps the object can read it after
  // the drag.
  explicit FileDragDataObject(std::vector<std::uint8_t> block) : block_(std::move(block)) {}

  platform::HResult get_data(const platform::FormatEtc& format,
                             platform::StgMedium& medium) override;
  platform::HResult get_data_here(const platform::FormatEtc&, platform::StgMedium&) override;
  platform::HResult query_get_data(const platform::FormatEtc& format) override;
  platform::HResult get_canonical_format_etc(const platform::FormatEtc& in,
                                             platform::FormatEtc& out) override;
  platform::HResult set_data(const platform::FormatEtc&, const platform::StgMedium&,
                             bool) override;
  platform::HResult enum_format_etc(std::uint32_t direction,
                                    std::vector<platform::FormatEtc>& formats) override;
  platform::HResult d_advise() override;
  platform::HResult d_unadvise() override;
  platform::HResult enum_d_advise() override;

 private:
  ~FileDragDataObject() override = default;
  std::vector<std::uint8_t> block_;
};

class FileDragDropSource final
    : public RefCounted<platform::DropSource, platform::InterfaceId::DropSource> {
 public:
  platform::HResult query_continue_drag(bool escape_pressed, std::uint32_t key_state) override;
  platform::HResult give_feedback(std::uint32_t effect) override;

 private:
  ~FileDragDropSource() override = default;
};

}  // namespace kivo
