/*
 * Runs the module on a scenario inside the test process, then reads back what it left in the
 * simulated host. Both run methods pass through sim::run_scenario and check the exit code, misuse
 * count and leaks. The readers walk the host's current objects, events, marks and logs, so they
 * are called after a run and see the effect of a later undo too. Host text is converted from CP932
 * to UTF-8 on the way out, to match the tests' literals. The static builders make the JSON answers
 * for a scenario's script.
 */
#include "tests/e2e/command_fixture.h"

#include <filesystem>
#include <fstream>

#include "run_scenario.h"
#include "sim/host_api.h"
#include "sim/text/cp932.h"

sim::RunInfo CommandTest::RunFile(const std::string &relative) {
  sim::RunInfo info =
      sim::run_scenario(quorne_test::source_dir() + "/" + relative, QUORNE_MODULE_FILE);
  // These are EXPECTs, so a failed run still returns its info and the test goes on to its own
  // checks.
  EXPECT_EQ(info.exit_code, sim::kExitOk) << info.error;
  EXPECT_EQ(sim::world().misuses, 0);
  EXPECT_TRUE(sim::leaks().empty()) << "host arrays left unreleased";
  return info;
}

sim::RunInfo CommandTest::RunJson(const nlohmann::json &scenario) {
  const quorne_test::TempDir temp;
  const std::string path = temp.file("scenario.json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before run_scenario opens it.
  std::ofstream(path) << scenario.dump(1);
  sim::RunInfo info = sim::run_scenario(path, QUORNE_MODULE_FILE);
  EXPECT_EQ(info.exit_code, sim::kExitOk) << info.error;
  EXPECT_EQ(sim::world().misuses, 0);
  EXPECT_TRUE(sim::leaks().empty()) << "host arrays left unreleased";
  return info;
}

std::string CommandTest::Utf8(const std::string &cp932) { return sim::cp932_to_utf8_lossy(cp932); }

std::string CommandTest::Cp932(const std::string &utf8) {
  // Text that cannot be converted becomes a single "?" as a whole, not one per character.
  return sim::utf8_to_cp932(utf8).value_or("?");
}

std::vector<Drawn> CommandTest::Notes() {
  std::vector<Drawn> out;
  for (const sim::Object *o : sim::made_objects()) {
    if (o->kind != sim::Kind::Note) continue;
    Drawn d;
    d.text = o->note->lines.empty() ? "" : Utf8(o->note->lines[0]);
    d.at = o->note->origin;
    d.align = o->note->prefs.mpi[30];
    // A note's colour comes from its preferences, while Lines() takes the colour of the object
    // itself.
    d.color = o->note->prefs.mpi[87];
    out.push_back(d);
  }
  return out;
}

std::vector<std::string> CommandTest::NoteTexts() {
  std::vector<std::string> out;
  for (const Drawn &d : Notes()) out.push_back(d.text);
  return out;
}

std::vector<Drawn> CommandTest::Lines() {
  std::vector<Drawn> out;
  for (const sim::Object *o : sim::made_objects()) {
    if (o->kind != sim::Kind::Line) continue;
    Drawn d;
    for (int k = 0; k < 3; k++) {
      d.at[k] = o->line->start_point[k];
      d.to[k] = o->line->end_point[k];
    }
    d.color = o->color;
    out.push_back(d);
  }
  return out;
}

static std::vector<std::string> EventTexts(sim::Event::What what) {
  std::vector<std::string> out;
  for (const sim::Event &e : sim::world().events)
    if (e.what == what) out.push_back(sim::cp932_to_utf8_lossy(e.text));
  return out;
}

std::vector<std::string> CommandTest::Dialogs() {
  return EventTexts(sim::Event::What::DialogShown);
}
std::vector<std::string> CommandTest::MessageBoxes() {
  return EventTexts(sim::Event::What::MessageBox);
}

std::string CommandTest::Syslog() {
  std::string s;
  // Pieces are joined without a separator, so a search can span several writes, such as a quoted
  // call and the ";\n" piece after it.
  for (const std::string &p : sim::world().syslog) s += Utf8(p);
  return s;
}

std::string CommandTest::Listing() {
  std::string s;
  for (const std::string &p : sim::world().listing) s += Utf8(p);
  return s;
}

std::vector<std::string> CommandTest::MarkNames() {
  std::vector<std::string> out;
  for (const sim::Mark &m : sim::world().marks) out.push_back(Utf8(m.name));
  return out;
}

int CommandTest::HighlightedCount() {
  int n = 0;
  // An object no longer alive is not counted, even if its highlight flag is still set.
  for (const sim::Object &o : sim::world().objects) n += o.alive && o.highlighted;
  return n;
}

nlohmann::json CommandTest::View(const std::string &pick) {
  nlohmann::json a = {{"dialog", "single"}};
  if (!pick.empty()) a["pick"] = pick;
  return a;
}

nlohmann::json CommandTest::Point(double x, double y, double z) {
  return {{"dialog", "point"}, {"point", {x, y, z}}};
}

nlohmann::json CommandTest::Menu(const nlohmann::json &edits) {
  // Edits are keyed by the item's index as a string: {"1", 10} sets the second item.
  return {{"dialog", "menu"}, {"edits", edits}};
}

nlohmann::json CommandTest::Classes(const std::vector<std::string> &picks) {
  return {{"dialog", "class"}, {"picks", picks}};
}

nlohmann::json CommandTest::Act(const std::string &dialog, const std::string &action) {
  return {{"dialog", dialog}, {"action", action}};
}

nlohmann::json CommandTest::Raw(const std::string &dialog, int raw) {
  return {{"dialog", dialog}, {"raw", raw}};
}

nlohmann::json SmallPart() {
  // The extra braces keep "views" an array holding one object; with one pair fewer it would become
  // the object itself.
  return {{"views", {{{"name", "TOP@1"}, {"scale", 1.0}}}},
          {"arcs",
           {{{"name", "D10"}, {"center", {30, 10, 0}}, {"normal", {0, 0, 1}}, {"radius", 5}},
            {{"name", "D6"}, {"center", {10, 10, 0}}, {"normal", {0, 0, 1}}, {"radius", 3}}}}};
}
