// A PE image: the DOS header's e_lfanew leads to "PE\0\0", the file header,
// the optional header with its data directories (0 exports, 2 resources),
// then the section table, through which a directory's RVA becomes a file
// offset. The resource section is a tree of directories (type, name,
// language) whose leaves point at the data by RVA. A version resource is a
// tree of nodes, each {length, value length, type, UTF-16 key, value,
// children}, every part aligned to four bytes from the resource's start.
#include "tests/windows/pe_resources.h"

#include <stdexcept>

namespace quorne_test {

namespace {

// Decodes a PE image held in memory by offset arithmetic alone. Image checks the headers once and
// keeps the section list, through which RVAs become file offsets. For the version information,
// find_version walks the three resource levels to one blob, read_node turns that into a tree of
// Nodes, and read_version_info copies the wanted parts out. Byte reads are bounds-checked through
// need, and a broken rule throws Malformed, which the two public functions turn into false and an
// error text.
struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// rva and size describe the section as loaded, offset and raw_size as stored in the file; the two
// sizes may differ.
struct Section {
  uint32_t rva, size, offset, raw_size;
};

// Holds a reference to the caller's bytes, not a copy, so the string must outlive the Image.
class Image {
 public:
  explicit Image(const std::string &bytes) : bytes_(bytes) {
    // Reads are little-endian: 'M' (0x4d) then 'Z' (0x5a) gives 0x5a4d.
    if (u16(0) != 0x5a4d) throw Malformed("no MZ header");
    const uint32_t pe = u32(0x3c);
    if (u32(pe) != 0x00004550) throw Malformed("no PE signature");
    header_ = pe + 4;
    const uint16_t sections = u16(header_ + 2);
    const uint16_t optional_size = u16(header_ + 16);
    optional_ = header_ + 20;
    const uint16_t magic = u16(optional_);
    if (magic == 0x10b)
      directories_ = optional_ + 96;
    else if (magic == 0x20b)
      directories_ = optional_ + 112;
    else
      throw Malformed("unknown optional header magic");
    // In both layouts the directory count is the DWORD just before the directory array.
    directory_count_ = u32(directories_ - 4);
    // The section table is found by the optional header's declared size, as that header's length
    // varies.
    const uint32_t table = optional_ + optional_size;
    for (uint16_t i = 0; i < sections; i++) {
      const uint32_t s = table + 40u * i;
      // The header stores size before RVA and raw size before offset, so the reads are swapped to
      // match Section's field order.
      sections_.push_back({u32(s + 12), u32(s + 8), u32(s + 20), u32(s + 16)});
    }
  }

  uint16_t u16(uint64_t at) const {
    need(at, 2);
    return static_cast<uint16_t>(byte(at) | byte(at + 1) << 8);
  }
  uint32_t u32(uint64_t at) const {
    need(at, 4);
    return byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 |
           static_cast<uint32_t>(byte(at + 3)) << 24;
  }
  // Takes 64-bit values so that a 32-bit offset plus a 32-bit size cannot wrap round and pass the
  // check.
  void need(uint64_t at, uint64_t n) const {
    if (at + n > bytes_.size()) throw Malformed("reads past the end of the file");
  }

  uint32_t link_time() const { return u32(header_ + 4); }

  // The file offset of directory k's data, or 0 when the image has none.
  uint32_t directory(unsigned k) const {
    if (k >= directory_count_) return 0;
    const uint32_t rva = u32(directories_ + 8u * k);
    return rva ? offset_of(rva) : 0;
  }

  uint32_t offset_of(uint32_t rva) const {
    for (const Section &s : sections_) {
      // The larger size decides which section owns the RVA, so an address in the zero-filled tail
      // gets its own error. With rva 0x1000, offset 0x400 and raw_size 0x200, RVA 0x1010 gives
      // 0x410, while 0x1200 has no bytes in the file.
      const uint32_t span = s.size > s.raw_size ? s.size : s.raw_size;
      if (rva >= s.rva && rva - s.rva < span) {
        if (rva - s.rva >= s.raw_size) throw Malformed("RVA in a section's unstored tail");
        return s.offset + (rva - s.rva);
      }
    }
    throw Malformed("RVA outside every section");
  }

 private:
  // Does no bounds check: callers go through need first. The unsigned char cast keeps bytes from
  // 0x80 up from being sign-extended.
  uint32_t byte(uint64_t at) const { return static_cast<unsigned char>(bytes_[at]); }

  const std::string &bytes_;
  uint32_t header_ = 0, optional_ = 0, directories_ = 0, directory_count_ = 0;
  std::vector<Section> sections_;
};

// Picks the shortest UTF-8 form for the code point: 0xe9 takes the two-byte branch and becomes
// 0xc3 0xa9.
void append_utf8(std::string &out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3f));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// A zero-terminated UTF-16 text at `at`, ending before `end`; `at` moves
// past its terminator.
std::string utf16z(const Image &image, uint64_t &at, uint64_t end) {
  std::string out;
  for (;;) {
    if (at + 2 > end) throw Malformed("unterminated text");
    uint32_t c = image.u16(at);
    at += 2;
    if (c == 0) return out;
    // The second unit is consumed only if it is a low surrogate; otherwise it is read again as a
    // character of its own. The pair 0xd83d 0xde00 gives 0x10000 + 0xf400 + 0x200 = 0x1f600.
    if (c >= 0xd800 && c < 0xdc00 && at + 2 <= end) {
      const uint32_t low = image.u16(at);
      if (low >= 0xdc00 && low < 0xe000) {
        at += 2;
        c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
      }
    }
    append_utf8(out, c);
  }
}

struct Node {
  std::string key;
  uint64_t value = 0;        // file offset of the value
  uint32_t value_bytes = 0;  // its size in bytes
  bool text = false;
  std::vector<Node> children;
};

// Rounds the distance from base, not the file offset itself: 6 bytes past base becomes 8, and 8
// stays 8.
uint64_t align4(uint64_t at, uint64_t base) { return base + ((at - base + 3) & ~uint64_t{3}); }

Node read_node(const Image &image, uint64_t at, uint64_t base, uint64_t limit) {
  const uint16_t length = image.u16(at);
  const uint64_t end = at + length;
  // Six bytes is the node's fixed header. Requiring it makes the child loop advance each time, and
  // the limit keeps a child inside its parent.
  if (length < 6 || end > limit) throw Malformed("version node overruns its parent");
  Node n;
  const uint16_t value_length = image.u16(at + 2);
  n.text = image.u16(at + 4) == 1;
  uint64_t p = at + 6;
  n.key = utf16z(image, p, end);
  p = align4(p, base);
  n.value = p;
  // A text value's length counts UTF-16 units, a binary one's counts bytes: 5 units are 10 bytes.
  n.value_bytes = n.text ? 2u * value_length : value_length;
  if (p + n.value_bytes > end) throw Malformed("version value overruns its node");
  p = align4(p + n.value_bytes, base);
  while (p + 6 <= end) {
    Node child = read_node(image, p, base, end);
    // A child's length leaves out the padding before its next sibling, hence the alignment.
    p = align4(p + image.u16(p), base);
    n.children.push_back(std::move(child));
  }
  return n;
}

// The one version resource's data: file offset and size, and its language.
void find_version(const Image &image, uint64_t &data, uint32_t &size, uint16_t &language) {
  const uint32_t root = image.directory(2);
  if (!root) throw Malformed("no resource directory");
  // Entries of a resource directory: named ones first, then ones by id.
  auto entry_by_id = [&](uint32_t directory, uint32_t id, bool any) -> uint32_t {
    // The two counts sit at the end of the 16-byte directory header, and the 8-byte entries
    // follow.
    const uint32_t named = image.u16(directory + 12), ids = image.u16(directory + 14);
    for (uint32_t i = 0; i < named + ids; i++) {
      const uint32_t e = directory + 16 + 8 * i;
      // Named entries are skipped in a search by id, because their first field refers to a name.
      // With `any`, the first entry is taken and its id kept as the language.
      if (any || (i >= named && image.u32(e) == id)) {
        if (any) language = static_cast<uint16_t>(image.u32(e));
        return image.u32(e + 4);
      }
    }
    throw Malformed("resource id " + std::to_string(id) + " not found");
  };
  // The high bit marks an entry that leads to another directory; the remaining bits are an offset
  // from the root, not from the current directory.
  const uint32_t subdir = 0x80000000u;
  const uint32_t by_type = entry_by_id(root, 16, false);  // RT_VERSION
  if (!(by_type & subdir)) throw Malformed("version type entry is not a directory");
  const uint32_t by_name = entry_by_id(root + (by_type & ~subdir), 1, false);
  if (!(by_name & subdir)) throw Malformed("version name entry is not a directory");
  const uint32_t leaf = entry_by_id(root + (by_name & ~subdir), 0, true);
  if (leaf & subdir) throw Malformed("version language entry is a directory");
  const uint32_t entry = root + leaf;
  // The leaf's data entry holds an RVA, unlike the tree's own offsets, so it has to go through the
  // section table.
  data = image.offset_of(image.u32(entry));
  size = image.u32(entry + 4);
}

}  // namespace

// A directory the image lacks leaves its stamp as the caller passed it. Stamps read before a
// failure stay set, so use them only when the answer is true.
bool read_pe_stamps(const std::string &bytes, PeStamps &stamps, std::string &error) {
  try {
    Image image(bytes);
    stamps.link_time = image.link_time();
    if (const uint32_t e = image.directory(0)) stamps.export_time = image.u32(e + 4);
    if (const uint32_t r = image.directory(2)) stamps.resource_time = image.u32(r + 4);
    return true;
  } catch (const Malformed &m) {
    error = m.what();
    return false;
  }
}

// Fills info as it goes, so a false answer can leave it partly filled; strings and translations
// are added to what it already holds.
bool read_version_info(const std::string &bytes, VersionInfo &info, std::string &error) {
  try {
    Image image(bytes);
    uint64_t data = 0;
    uint32_t size = 0;
    find_version(image, data, size, info.language);
    // Checks the whole blob first, so that the root node's limit lies within the file.
    image.need(data, size);
    const Node root = read_node(image, data, data, data + size);
    if (root.key != "VS_VERSION_INFO") throw Malformed("version resource keyed " + root.key);
    if (root.value_bytes < 52) throw Malformed("fixed file info too short");
    const uint64_t f = root.value;
    info.signature = image.u32(f);
    // Versions are kept as two DWORDs each, the high word first in meaning.
    const uint32_t fv_ms = image.u32(f + 8), fv_ls = image.u32(f + 12);
    const uint32_t pv_ms = image.u32(f + 16), pv_ls = image.u32(f + 20);
    const uint32_t words[2][2] = {{fv_ms, fv_ls}, {pv_ms, pv_ls}};
    uint16_t *out[2] = {info.file_version, info.product_version};
    for (int k = 0; k < 2; k++) {
      // Each DWORD splits into two parts: 0x00010002 gives 1 and 2.
      out[k][0] = static_cast<uint16_t>(words[k][0] >> 16);
      out[k][1] = static_cast<uint16_t>(words[k][0]);
      out[k][2] = static_cast<uint16_t>(words[k][1] >> 16);
      out[k][3] = static_cast<uint16_t>(words[k][1]);
    }
    info.file_flags = image.u32(f + 28);
    info.file_os = image.u32(f + 32);
    info.file_type = image.u32(f + 36);
    for (const Node &block : root.children) {
      if (block.key == "StringFileInfo") {
        for (const Node &table : block.children) {
          // With several string tables the last key stays, and a later string replaces an earlier
          // one of the same name.
          info.table = table.key;
          for (const Node &s : table.children) {
            uint64_t p = s.value;
            // A non-empty value must hold its terminator within its counted bytes, or utf16z
            // throws; an empty one is not read.
            info.strings[s.key] = s.value_bytes ? utf16z(image, p, s.value + s.value_bytes) : "";
          }
        }
      } else if (block.key == "VarFileInfo") {
        for (const Node &var : block.children)
          if (var.key == "Translation")
            for (uint32_t k = 0; k + 4 <= var.value_bytes; k += 4)
              info.translations.push_back(image.u32(var.value + k));
      }
    }
    return true;
  } catch (const Malformed &m) {
    error = m.what();
    return false;
  }
}

}  // namespace quorne_test
