// An insert-only set of texts, each with a note beside it, held in a few
// bytes more than the texts themselves (a set of strings takes some 80
// bytes for each): the texts in blocks, and an open-addressing table of
// where each is. The reader keeps the field names of each
// open object in one, and the part's object names with where each was
// given in another.
#ifndef QUORNE_SIM_SCENARIO_TEXT_SET_H
#define QUORNE_SIM_SCENARIO_TEXT_SET_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/scenario/text_blocks.h"

namespace sim::scenario {

class TextSet {
 public:
  // Adds text and its note; false, and nothing added, when text is there.
  bool insert(std::string_view text, std::string_view note = {}) {
    if ((count_ + 1) * 4 > table_.size() * 3) grow();
    const size_t mask = table_.size() - 1;
    for (size_t i = hash(text) & mask;; i = (i + 1) & mask) {
      if (table_[i] == 0) {
        table_[i] = store(text, note);
        ++count_;
        return true;
      }
      if (text_at(table_[i]) == text) return false;
    }
  }
  // The note given with text; none when text is not there.
  std::optional<std::string_view> note(std::string_view text) const {
    if (table_.empty()) return std::nullopt;
    const size_t mask = table_.size() - 1;
    for (size_t i = hash(text) & mask; table_[i] != 0; i = (i + 1) & mask)
      if (text_at(table_[i]) == text) return note_at(table_[i]);
    return std::nullopt;
  }
  size_t size() const { return count_; }
  // f(text) for each text, in the order they were added (each one's place
  // in the blocks, whatever the table's order).
  template <class F>
  void each_in_order(F &&f) const {
    std::vector<uint64_t> slots;
    slots.reserve(count_);
    for (uint64_t slot : table_)
      if (slot != 0) slots.push_back(slot);
    std::sort(slots.begin(), slots.end());
    for (uint64_t slot : slots) f(text_at(slot));
  }

 private:
  static size_t hash(std::string_view t) { return std::hash<std::string_view>()(t); }
  // Each entry: the text's length and the note's (4 bytes each), then both.
  uint64_t store(std::string_view text, std::string_view note) {
    const uint32_t lengths[2] = {static_cast<uint32_t>(text.size()),
                                 static_cast<uint32_t>(note.size())};
    std::string entry(reinterpret_cast<const char *>(lengths), sizeof lengths);
    entry.append(text).append(note);
    return texts_.add(entry) + 1;
  }
  std::string_view entry(uint64_t slot) const {
    uint32_t lengths[2];
    std::memcpy(lengths, texts_.at(slot - 1, sizeof lengths).data(), sizeof lengths);
    return texts_.at(slot - 1, sizeof lengths + lengths[0] + lengths[1]).substr(sizeof lengths);
  }
  std::string_view text_at(uint64_t slot) const {
    uint32_t length;
    std::memcpy(&length, texts_.at(slot - 1, sizeof length).data(), sizeof length);
    return entry(slot).substr(0, length);
  }
  std::string_view note_at(uint64_t slot) const { return entry(slot).substr(text_at(slot).size()); }
  void grow() {
    std::vector<uint64_t> old(table_.empty() ? 8 : table_.size() * 2, 0);
    old.swap(table_);
    const size_t mask = table_.size() - 1;
    for (uint64_t slot : old) {
      if (slot == 0) continue;
      size_t i = hash(text_at(slot)) & mask;
      while (table_[i] != 0) i = (i + 1) & mask;
      table_[i] = slot;
    }
  }

  TextBlocks texts_;
  std::vector<uint64_t> table_;  // 1 + an entry's place in texts_; 0: free
  size_t count_ = 0;
};

}  // namespace sim::scenario

#endif
