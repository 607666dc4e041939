// Edit distance with swaps (optimal string alignment), byte by byte: a
// kanji misspelt counts as up to two changes, which only widens the net.
#include "sim/text/nearest.h"

#include <algorithm>
#include <utility>

namespace sim {
namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

size_t distance(std::string_view a, std::string_view b) {
  // Three rows of the table: the one before last, the last and this one.
  std::vector<size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const bool same = folded(a[i - 1]) == folded(b[j - 1]);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) &&
          folded(a[i - 2]) == folded(b[j - 1]))
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

}  // namespace

std::vector<std::string> nearest_names(std::string_view typed,
                                       const std::vector<std::string_view> &candidates,
                                       size_t max) {
  std::vector<std::pair<size_t, size_t>> near;  // distance, index
  for (size_t k = 0; k < candidates.size(); ++k) {
    const std::string_view c = candidates[k];
    // Longer than any name meant: not worth the table (a name is short).
    if (typed.size() > 4 * c.size() + 8) continue;
    const size_t limit = std::max<size_t>(2, std::max(typed.size(), c.size()) / 3);
    const size_t d = distance(typed, c);
    if (d <= limit) near.emplace_back(d, k);
  }
  std::stable_sort(near.begin(), near.end(),
                   [](const auto &x, const auto &y) { return x.first < y.first; });
  std::vector<std::string> out;
  for (size_t k = 0; k < near.size() && out.size() < max; ++k)
    out.emplace_back(candidates[near[k].second]);
  return out;
}

std::string joined_names(const std::vector<std::string> &names) {
  std::string out;
  for (const auto &n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace sim
