// The scenario file as read: a compact tree of its values, each held in
// nine bytes (a kind and eight bytes of payload) in document order, so
// that reading any file takes memory in a small proportion to its size.
// A text of up to 7 bytes is kept in its node, longer ones in blocks. An
// array or object knows its count and where it ends. The tree is built by
// parse_json (json_reader.h) and only read after; files are under 4 GiB,
// so a node's place fits in 32 bits.
#ifndef QUORNE_SIM_SCENARIO_DOCUMENT_H
#define QUORNE_SIM_SCENARIO_DOCUMENT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/scenario/text_blocks.h"

namespace sim::scenario {

class Document {
 public:
  using Node = uint32_t;  // a value's place; the root is node 0
  enum class Type : uint8_t { Null, Boolean, Integer, Unsigned, Float, Text, Key, Array, Object };

  Type type(Node n) const { return static_cast<Type>(kind(n) & kTypeBits); }
  bool boolean(Node n) const { return payload(n) != 0; }
  int64_t integer(Node n) const { return static_cast<int64_t>(payload(n)); }
  uint64_t unsigned_integer(Node n) const { return payload(n); }
  double real(Node n) const;
  std::string_view text(Node n) const;  // a text or a field name
  // Elements of an array, fields of an object. An object's node is
  // followed by each field's name (a Key node) and value, in file order.
  uint32_t count(Node n) const { return static_cast<uint32_t>(payload(n)); }
  Node first(Node container) const { return container + 1; }
  Node after(Node n) const {  // the node that follows n and all it holds
    const Type t = type(n);
    return t == Type::Array || t == Type::Object ? static_cast<Node>(payload(n) >> 32) : n + 1;
  }

  // Building, in document order.
  void add_null() { add(Type::Null, 0); }
  void add_boolean(bool b) { add(Type::Boolean, b); }
  void add_integer(int64_t i) { add(Type::Integer, static_cast<uint64_t>(i)); }
  void add_unsigned(uint64_t u) { add(Type::Unsigned, u); }
  void add_real(double d);
  void add_text(std::string_view t, Type type = Type::Text);
  Node open(Type container);  // an Array or Object, closed by close()
  void close(Node container, uint32_t count);

 private:
  static constexpr uint8_t kTypeBits = 0x0f, kInline = 0x80;
  static constexpr size_t kChunkNodes = 4096;
  struct Chunk {
    uint8_t kind[kChunkNodes];
    uint64_t payload[kChunkNodes];
  };

  uint8_t kind(Node n) const { return chunks_[n / kChunkNodes]->kind[n % kChunkNodes]; }
  uint64_t payload(Node n) const { return chunks_[n / kChunkNodes]->payload[n % kChunkNodes]; }
  void add(Type type, uint64_t payload, uint8_t flags = 0);

  std::vector<std::unique_ptr<Chunk>> chunks_;
  size_t size_ = 0;
  TextBlocks texts_;  // those longer than 7 bytes
};

}  // namespace sim::scenario

#endif
