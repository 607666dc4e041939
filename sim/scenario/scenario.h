// A scenario: the part the simulated host starts with, the answers its
// dialogs give and the faults it injects, read from a JSON file (the format
// is described in FORMAT.md beside this header). Reading checks everything
// and throws ScenarioErrors naming each offending field; applying fills a
// freshly reset world.
#ifndef QUORNE_SIM_SCENARIO_SCENARIO_H
#define QUORNE_SIM_SCENARIO_SCENARIO_H

#include <deque>
#include <istream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sim/host_api.h"
#include "sim/world.h"

namespace sim::scenario {

// What is wrong and where: path is a JSON path such as part.arcs[2].radius,
// empty for a file that is not JSON at all.
// Both are shortened to keep the error one line of at most 400 bytes.
class ScenarioError : public std::runtime_error {
 public:
  ScenarioError(const std::string &path, const std::string &message);
  const std::string &path() const { return path_; }
  const std::string &message() const { return message_; }
  const char *what() const noexcept override { return what_.c_str(); }

  static constexpr size_t kMaxPathInError = 160;
  static constexpr size_t kMaxMessageInError = 230;

 private:
  std::string path_, message_, what_;
};

// Every mistake one reading of a file found, in the order of the file's
// sections, thrown as the first of them: parse and read_file stop reading
// at Mistakes::kMax (json_reader.h), so there may be more when stopped().
class ScenarioErrors : public ScenarioError {
 public:
  ScenarioErrors(std::vector<ScenarioError> all, bool stopped)
      : ScenarioError(all.front()), all_(std::move(all)), stopped_(stopped) {}
  const std::vector<ScenarioError> &all() const { return all_; }
  bool stopped() const { return stopped_; }

 private:
  std::vector<ScenarioError> all_;
  bool stopped_;
};

struct Wcs {
  Vec3 origin{0, 0, 0};
  Mat9 matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

struct View {
  std::string name;  // code page 932
  ViewData data;     // the world's own record, as the view gets it
  int color = 1;
};

struct Arc {
  std::string name;
  Mat9 matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
  Vec3 center_local{0, 0, 0};  // in the arc's own system
  double radius = 1.0;
  double start = 0, end = 0;  // radians
  int color = 1;
};

struct Face {
  std::string name;
  int face_type = 16;
  Vec3 point{0, 0, 0}, axis{0, 0, 1};
  std::optional<std::array<double, 6>> box;  // else the host's own box
  double radius = 1.0;
  std::optional<double> rad_data;  // else the radius
  int norm_dir = 1;
  int color = 1;
};

struct Other {  // a named line, note, coordinate system or matrix
  std::string name;
  Kind kind = Kind::Line;
  int color = 1;
  UF_CURVE_line_t line{};
  std::vector<std::string> note_lines;     // code page 932
  Vec3 origin{0, 0, 0};                    // note or csys origin
  int orientation = 0;                     // note
  Mat9 matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};  // csys or matrix
};

// The lists are deques: read one record at a time, they never move nor
// hold room for twice their size.
struct Scenario {
  std::string description;  // UTF-8, as written
  bool part_displayed = true;
  bool listing_window = true;
  std::map<int, std::string> fail_messages;  // code page 932
  bool fail_messages_unterminated = false;   // World::fail_messages_unterminated
  std::optional<Wcs> wcs;                    // else the absolute system
  Prefs prefs = sim::default_prefs();
  std::deque<View> views;
  std::deque<Arc> arcs;
  std::deque<Face> faces;
  std::deque<Other> others;
  std::deque<Answer> script;
  std::vector<Fault> faults;
};

// Parses and checks a scenario; throws ScenarioError, or ScenarioErrors
// for the mistakes of a file that parses as JSON.
Scenario parse(std::string_view json_text);
// Reads the file and parses it; an unreadable file is a ScenarioError too.
Scenario read_file(const std::string &path);
// Appends what is left of in to text; a ScenarioError when text would pass
// limit bytes, at a zero byte, or when in cannot be read.
void read_rest(std::istream &in, std::string &text, size_t limit);

// Host operations a fault can name (besides "*").
const std::vector<std::string> &fault_operations();

// Fills world, which must be freshly reset, with the scenario's part,
// script and faults. Answers the number of objects the part starts with, so
// that everything with a higher tag was made during the run.
size_t apply(const Scenario &s, World &world);

}  // namespace sim::scenario

#endif
