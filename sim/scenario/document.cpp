// The compact document: nodes in chunks that never move, texts in blocks.
#include "sim/scenario/document.h"

#include <cstring>
#include <memory>
#include <utility>

namespace sim::scenario {
namespace {

// Packs each value into a kind byte and a 64-bit payload appended at size_, so a node's number is
// its position in document order. A container is opened with an empty payload, its contents are
// added, and close() then fills in its end and count. A long text's payload keeps its length in
// the low 21 bits and its place in texts_ above them.
constexpr int kLengthBits = 21;  // a long text's payload: its place, then its length (to 1 MiB)

}  // namespace

double Document::real(Node n) const {
  const uint64_t bits = payload(n);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

void Document::add_real(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  add(Type::Float, bits);
}

std::string_view Document::text(Node n) const {
  const Chunk &c = *chunks_[n / kChunkNodes];
  const size_t i = n % kChunkNodes;
  // The view points into the node itself, which holds because chunks never move.
  if (c.kind[i] & kInline)
    return {reinterpret_cast<const char *>(&c.payload[i]), static_cast<size_t>(c.kind[i] >> 4 & 7)};
  const uint64_t p = c.payload[i];
  return texts_.at(p >> kLengthBits, p & ((uint64_t{1} << kLengthBits) - 1));
}

void Document::add_text(std::string_view t, Type type) {
  if (t.size() <= 7) {
    // "abc" as a Text gets kind 0xb5: the inline flag 0x80, length 3 in bits 4 to 6, type 5.
    uint64_t bits = 0;
    std::memcpy(&bits, t.data(), t.size());
    add(type, bits, static_cast<uint8_t>(kInline | t.size() << 4));
    return;
  }
  add(type, texts_.add(t) << kLengthBits | t.size());
}

Document::Node Document::open(Type container) {
  const Node n = static_cast<Node>(size_);
  add(container, 0);
  return n;
}

// Call it once all contents are added, since size_ is taken as the node after the container. For
// [1,2] at node 0 that stores end 3 and count 2.
void Document::close(Node container, uint32_t count) {
  chunks_[container / kChunkNodes]->payload[container % kChunkNodes] =
      uint64_t{static_cast<uint32_t>(size_)} << 32 | count;
}

void Document::add(Type type, uint64_t payload, uint8_t flags) {
  if (size_ % kChunkNodes == 0) {
    std::unique_ptr<Chunk> chunk(new Chunk);  // owned before the list grows, which may fail
    chunks_.push_back(std::move(chunk));
  }
  Chunk &c = *chunks_.back();
  c.kind[size_ % kChunkNodes] = static_cast<uint8_t>(static_cast<uint8_t>(type) | flags);
  c.payload[size_ % kChunkNodes] = payload;
  ++size_;
}

}  // namespace sim::scenario
