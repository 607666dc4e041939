// Counts of calls by operation name, reached by the name literal's address.
#ifndef QUORNE_SIM_UTIL_CALL_COUNTS_H
#define QUORNE_SIM_UTIL_CALL_COUNTS_H

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sim/util/literal_table.h"

namespace sim {

// Calls made, by operation name, in name order. Reads as the std::map it
// holds (find, count, at, [], a range for); the choke point reaches an
// operation's count through of(), by the address of the operation's name,
// a string literal, without comparing names. Entries are never erased, so
// the counts of() finds stay where they are.
class CallCounts {
 public:
  using Map = std::map<std::string, int, std::less<>>;

  CallCounts() = default;
  CallCounts(const CallCounts &o) : counts_(o.counts_) {}
  CallCounts(CallCounts &&o) = default;  // moves the entries themselves
  CallCounts &operator=(const CallCounts &o) {
    counts_ = o.counts_;
    by_address_.clear();
    return *this;
  }
  CallCounts &operator=(CallCounts &&o) = default;

  Map::const_iterator begin() const { return counts_.begin(); }
  Map::const_iterator end() const { return counts_.end(); }
  Map::const_iterator find(std::string_view op) const { return counts_.find(op); }
  size_t size() const { return counts_.size(); }
  bool empty() const { return counts_.empty(); }
  size_t count(std::string_view op) const { return counts_.count(op); }
  const int &at(std::string_view op) const {
    auto it = counts_.find(op);
    if (it == counts_.end()) throw std::out_of_range("no calls of " + std::string(op));
    return it->second;
  }
  int &operator[](std::string_view op) {
    auto it = counts_.find(op);
    if (it == counts_.end()) it = counts_.emplace(std::string(op), 0).first;
    return it->second;
  }
  // The count of op (a string literal), made at 0 when op has none yet.
  int &of(const char *op) {
    if (Map::value_type **hit = by_address_.find(op)) return (*hit)->second;
    auto it = counts_.find(std::string_view(op));
    if (it == counts_.end()) it = counts_.emplace(op, 0).first;
    by_address_.add(op, &*it);
    return it->second;
  }

 private:
  Map counts_;
  LiteralTable<Map::value_type *> by_address_;  // into counts_
};

}  // namespace sim

#endif
