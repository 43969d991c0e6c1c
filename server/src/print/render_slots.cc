/*
 * try_take records a company id in the shared set under the mutex and returns a Slot; the Slot's
 * destructor erases that id again, so the slot frees itself however the render ends.
 */
#include "print/render_slots.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace rezevo::print {

RenderSlots::Slot::Slot(RenderSlots& slots, std::string company_id)
    : slots_(&slots), company_id_(std::move(company_id)) {}

// Nulling the source's pointer leaves exactly one owner to erase the id, since a moved-from slot's
// destructor returns early.
RenderSlots::Slot::Slot(Slot&& other) noexcept
    : slots_(std::exchange(other.slots_, nullptr)), company_id_(std::move(other.company_id_)) {}

RenderSlots::Slot::~Slot() {
  if (!slots_) return;
  const std::lock_guard lock(slots_->mutex_);
  slots_->rendering_.erase(company_id_);
}

std::optional<RenderSlots::Slot> RenderSlots::try_take(const std::string& company_id) {
  const std::lock_guard lock(mutex_);
  if (rendering_.size() >= total_ || rendering_.contains(company_id)) return std::nullopt;
  rendering_.insert(company_id);
  return Slot(*this, company_id);
}

std::size_t default_render_slots() {
  return std::max<std::size_t>(2, std::thread::hardware_concurrency());
}

}  // namespace rezevo::print
