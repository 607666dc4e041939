// Texts kept one after another in blocks that never move, so that a
// store of many short texts takes little more than the texts (a vector
// of strings takes 32 bytes for each, a growing string three times its
// size while it moves). A text is found again by the place add() gave it
// and its length.
#ifndef QUORNE_SIM_SCENARIO_TEXT_BLOCKS_H
#define QUORNE_SIM_SCENARIO_TEXT_BLOCKS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim::scenario {

class TextBlocks {
 public:
  static constexpr int kOffsetBits = 16;  // a place: its block, then where in it

  uint64_t add(std::string_view t) {
    // A long text has a block of its own, so that a shared block wastes
    // at most a quarter of itself; shorter ones share the latest one.
    if (t.size() > kBlock / 4) {
      blocks_.emplace_back(t);
      return uint64_t{blocks_.size() - 1} << kOffsetBits;
    }
    if (shared_ >= blocks_.size() || blocks_[shared_].size() + t.size() > kBlock) {
      shared_ = blocks_.size();
      blocks_.emplace_back().reserve(kBlock);
    }
    std::string &block = blocks_[shared_];
    const uint64_t place = uint64_t{shared_} << kOffsetBits | block.size();
    block.append(t);
    return place;
  }
  std::string_view at(uint64_t place, size_t length) const {
    return std::string_view(blocks_[static_cast<size_t>(place >> kOffsetBits)])
        .substr(place & ((uint64_t{1} << kOffsetBits) - 1), length);
  }

 private:
  static constexpr size_t kBlock = size_t{1} << kOffsetBits;
  std::vector<std::string> blocks_;
  size_t shared_ = static_cast<size_t>(-1);  // the block short texts go to
};

}  // namespace sim::scenario

#endif
