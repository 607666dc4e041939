// The fault sweep's machinery: the clean run and what it tells (the calls
// in order, the batches and where the script reached them), the expected
// parts, and the checks made after every faulted run.
//
// Expected parts. A transient failure at call k ends the command, whose
// closing undo takes the part back to the last batch committed before k.
// That part is found independently, by running the same scenario cleanly
// with its script cut right after the answer that made batch b: the next
// element dialog finds the script empty, answers Cancel, and the command
// closes normally. Only the closing calls themselves differ: a failed
// closing undo leaves the part as it stood when the undo was called, and
// a failed mark deletion leaves that one mark behind.
//
// A persistent failure from call k on fails the closing undo too, so the
// command ends without rolling anything back: from the first top-level
// call at or after k, nothing the host is asked can succeed and the part
// must stay exactly as it was then (a selection dialog already open at k
// finishes its answer first, highlighting what its filter accepted).
// The reports cannot be written either; the trace shows they were tried,
// one per failing checked call, each with the right head and call text.
#include "tests/sweep/fault_sweep.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include "host/uf.h"
#include "sim/host_api.h"
#include "sim/object_fields.h"
#include "sim/runner/run.h"
#include "sim/text/cp932.h"
#include "tests/support/trace.h"

namespace fs = std::filesystem;

namespace sweep {

namespace {

constexpr int kStatus = 37;  // injected as +37 and -37
constexpr size_t kFailuresKept = 40;

const char *const kScaleMessage =
    "ビューの倍率を取得できませんでした。ビューを選択し直して下さい。";
const char *const kOrientationMessage =
    "ビューの向きを取得できませんでした。ビューを選択し直して下さい。";

// Calls the library makes without a check, whose failure it answers itself.
bool IsDirect(const std::string &op) { return op == "uc6442" || op == "uc6433"; }

// The report's own calls: made only by the reporter.
bool IsReportCall(const std::string &op) {
  return op == "UF_get_fail_message" || op == "UF_print_syslog" ||
         op == "UF_UI_open_listing_window" || op == "UF_UI_write_listing_window";
}

bool IsDialog(const std::string &op) {
  return op == "uc1616" || op == "uc1608" || op == "UF_UI_select_with_single_dialog" ||
         op == "UF_UI_select_with_class_dialog";
}

std::string Cp932(const std::string &utf8) { return sim::utf8_to_cp932(utf8).value_or("?"); }
std::string Utf8(const std::string &cp932) { return sim::cp932_to_utf8_lossy(cp932); }

using quorne_test::Call;
using quorne_test::TracedCalls;

size_t IndexOfNumber(const std::vector<Call> &calls, int k) {
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].number == k) return i;
  return calls.size();
}

// How a run is set up beyond its scenario file.
struct Setup {
  std::vector<sim::Fault> faults;
  bool tracing = true;
  std::optional<size_t> cut;     // keep only this many script answers
  std::optional<size_t> repeat;  // give the answer at this index twice
  int snapshot_from = 0;         // snapshot at the first top-level injectable
                                 // call numbered this or more (0: none)
};

struct Outcome {
  sim::RunInfo info;
  std::optional<PartState> snapshot;
};

Outcome Run(const Target &t, const std::string &module, const Setup &s) {
  Outcome out;
  std::optional<PartState> snap;
  out.info = sim::run_scenario(t.path, module, [&](sim::World &w) {
    w.listing_openable = w.listing_openable && t.listing_openable;
    w.faults = s.faults;
    w.tracing = s.tracing;
    if (!w.fail_messages.count(kStatus)) w.fail_messages[kStatus] = Cp932("試験で起こした障害");
    if (s.cut && *s.cut < w.script.size()) w.script.resize(*s.cut);
    if (s.repeat && *s.repeat < w.script.size())
      w.script.insert(w.script.begin() + static_cast<long>(*s.repeat) + 1, w.script[*s.repeat]);
    if (s.snapshot_from > 0) {
      const int from = s.snapshot_from;
      w.on_status_call = [&snap, from](int n) {
        if (!snap && n >= from && !sim::world().in_callback) snap = CurrentPart();
      };
    }
  });
  sim::world().on_status_call = nullptr;
  out.snapshot = snap;
  return out;
}

int Count(const std::vector<std::string> &v, const std::string &x) {
  return static_cast<int>(std::count(v.begin(), v.end(), x));
}

std::vector<std::string> MessageBoxes() {
  std::vector<std::string> out;
  for (const sim::Event &e : sim::world().events)
    if (e.what == sim::Event::What::MessageBox) out.push_back(e.text);
  return out;
}

int DialogsShown(const std::string &op) {
  int n = 0;
  for (const sim::Event &e : sim::world().events)
    n += e.what == sim::Event::What::DialogShown && e.op == op;
  return n;
}

int HighlightedCount() {
  int n = 0;
  for (const sim::Object &o : sim::world().objects) n += o.alive && o.highlighted;
  return n;
}

std::string MisuseTexts() {
  std::string s;
  for (const sim::Event &e : sim::world().events)
    if (e.what == sim::Event::What::Misuse || e.what == sim::Event::What::ScenarioError)
      s += " [" + e.op + ": " + Utf8(e.text) + "]";
  return s;
}

// What the host answers for a status, asked the way the reporter asks.
std::string HostMessage(int status) {
  char buf[UF_UI_MAX_STRING_BUFSIZE] = {0};
  UF_get_fail_message(status, buf);
  buf[UF_UI_MAX_STRING_BUFSIZE - 1] = '\0';
  return buf;
}

// The clean run, and what the sweep needs to know of it.
struct Clean {
  std::vector<Call> calls;
  int n = 0;                     // injectable calls
  std::vector<int> batch_marks;  // numbers of the batches' UF_UNDO_set_mark
  std::vector<size_t> cuts;      // script answers used when each batch was made
  int closing_undo = 0;          // number of the closing undo, 0 if none
  int closing_delete = 0;
  std::vector<PartState> after;  // after[b]: the part after b finished batches
  std::vector<std::string> message_boxes;
  int view_dialogs = 0;
};

// The checks of one faulted run; failures go to the figures with the run named.
struct Checker {
  Figures &fig;
  std::string where;
  bool ok = true;
  void Fail(const std::string &what) {
    ok = false;
    ++fig.failure_count;
    if (fig.failures.size() < kFailuresKept) fig.failures.push_back(where + ": " + what);
  }
};

const Site *FindSite(const std::vector<Site> &sites, const std::string &file, int line) {
  for (const Site &s : sites)
    if (s.file == file && s.line == line) return &s;
  return nullptr;
}

// One report against the call that failed: the status, a real checked call
// site whose source text the report quotes, the failing operation's name.
void CheckReport(Checker &c, const Report &r, const std::string &op, int status,
                 const std::string &message, const std::vector<Site> &sites) {
  if (r.status != status)
    c.Fail("report names status " + std::to_string(r.status) + ", not " + std::to_string(status));
  const Site *site = FindSite(sites, r.file, r.line);
  if (!site) {
    c.Fail("report names " + r.file + ":" + std::to_string(r.line) +
           ", where the sources have no checked call");
  } else {
    if (Cp932(site->text) != r.text)
      c.Fail("report quotes \"" + Utf8(r.text) + "\" for " + r.file + ":" + std::to_string(r.line) +
             ", whose call reads \"" + site->text + "\"");
    c.fig.sites.insert({r.file, r.line});
  }
  if (r.text.rfind(op + "(", 0) != 0)
    c.Fail("report quotes \"" + Utf8(r.text) + "\" for a failure of " + op);
  if (r.message != message)
    c.Fail("report's message is \"" + Utf8(r.message) + "\", not \"" + Utf8(message) + "\"");
}

// What every faulted run must show, whatever failed.
void CheckCommon(Checker &c, const Outcome &o, int want_open_sessions) {
  const sim::World &w = sim::world();
  if (o.info.exit_code != sim::kExitOk)
    c.Fail("runner exit code " + std::to_string(o.info.exit_code) + " " + o.info.error);
  else
    ++c.fig.survived;
  if (!sim::leaks().empty()) {
    ++c.fig.leaks;
    c.Fail(std::to_string(sim::leaks().size()) + " host arrays left unreleased, the first from " +
           sim::leaks()[0].op);
  }
  if (w.misuses > 0) {
    ++c.fig.misuses;
    c.Fail("misuse flagged:" + MisuseTexts());
  }
  if (!o.info.unloaded) c.Fail("the module was not unloaded");
  if (w.prefs != o.info.loaded_prefs) c.Fail("the part's drafting preferences changed");
  if (w.init_count != want_open_sessions)
    c.Fail("API sessions left open: " + std::to_string(w.init_count) + ", expected " +
           std::to_string(want_open_sessions));
}

void CheckPart(Checker &c, const PartState &want, bool mark_positions) {
  std::string diff = Differences(want, CurrentPart(), mark_positions);
  if (!diff.empty()) {
    ++c.fig.parts_differing;
    c.Fail("part differs from the expected one:\n" + diff);
  }
}

Clean RunClean(const Target &t, const std::string &module, Figures &fig) {
  Clean clean;
  Outcome o = Run(t, module, Setup{});
  ++fig.runs;
  Checker c{fig, t.name + " clean run"};
  if (o.info.exit_code != sim::kExitOk)
    c.Fail("exit code " + std::to_string(o.info.exit_code) + " " + o.info.error + MisuseTexts());
  if (!sim::world().syslog.empty()) c.Fail("the clean run reported a failure");
  if (!sim::world().script.empty()) c.Fail("the clean run left script answers unused");
  clean.calls = TracedCalls();
  clean.n = sim::world().status_calls;
  size_t dialogs = 0;
  bool first_mark = true;
  for (const Call &call : clean.calls) {
    if (IsDialog(call.op)) ++dialogs;
    if (call.op == "UF_UNDO_set_mark") {
      if (!first_mark) {
        clean.batch_marks.push_back(call.number);
        clean.cuts.push_back(dialogs);
      }
      first_mark = false;
    }
    if (call.op == "UF_UNDO_undo_to_last_mark") clean.closing_undo = call.number;
    if (call.op == "UF_UNDO_delete_mark") clean.closing_delete = call.number;
  }
  if (clean.n != static_cast<int>(std::count_if(clean.calls.begin(), clean.calls.end(),
                                                [](const Call &x) { return x.number > 0; })))
    c.Fail("the trace and the host's count of injectable calls disagree");
  int notes = 0, lines = 0;
  for (const sim::Object *o : sim::made_objects()) {
    notes += o->kind == sim::Kind::Note;
    lines += o->kind == sim::Kind::Line;
  }
  if (static_cast<int>(clean.batch_marks.size()) != t.batches ||
      notes != 4 * t.headers + 5 * t.rows || lines != 2 * t.headers + t.rows + 5 * t.batches)
    c.Fail("the clean run made " + std::to_string(clean.batch_marks.size()) + " batches, " +
           std::to_string(notes) + " notes and " + std::to_string(lines) + " lines, not " +
           std::to_string(t.batches) + " batches of " + std::to_string(t.rows) + " rows under " +
           std::to_string(t.headers) + " headers");
  clean.message_boxes = MessageBoxes();
  clean.view_dialogs = DialogsShown("UF_UI_select_with_single_dialog");
  PartState final_part = CurrentPart();

  // The part after b finished batches, b < all: the script cut after batch b.
  for (size_t b = 0; b < clean.batch_marks.size(); ++b) {
    Setup cut;
    cut.tracing = false;
    cut.cut = b == 0 ? 0 : clean.cuts[b - 1];
    Outcome e = Run(t, module, cut);
    ++fig.runs;
    if (e.info.exit_code != sim::kExitOk)
      c.Fail("the run cut after batch " + std::to_string(b) + " did not end cleanly");
    clean.after.push_back(CurrentPart());
  }
  clean.after.push_back(final_part);
  for (size_t b = 0; b < clean.after.size(); ++b) {
    const auto &marks = clean.after[b].marks;
    if (marks.size() != b)
      c.Fail("after " + std::to_string(b) + " finished batches " + std::to_string(marks.size()) +
             " marks remain");
    for (const sim::Mark &m : marks)
      if (Utf8(m.name) != "クオルネ" || !m.visible) c.Fail("a mark is not the command's");
  }
  return clean;
}

// The answer index of the view dialog that came last before call k.
std::optional<size_t> ViewAnswerBefore(const Clean &clean, int k) {
  std::optional<size_t> at;
  size_t dialogs = 0;
  for (const Call &call : clean.calls) {
    if (call.number == k) break;
    if (call.op == "UF_UI_select_with_single_dialog") at = dialogs;
    if (IsDialog(call.op)) ++dialogs;
  }
  return at;
}

void TransientRun(const Target &t, const std::string &module, const std::vector<Site> &sites,
                  const Clean &clean, int k, int status, Figures &fig) {
  const std::string &op = clean.calls[IndexOfNumber(clean.calls, k)].op;
  Setup s;
  s.faults = {sim::Fault{"*", k, false, status}};
  s.tracing = false;
  s.snapshot_from = k;
  const bool direct = IsDirect(op);
  if (direct) s.repeat = ViewAnswerBefore(clean, k);  // the user picks the view again
  Outcome o = Run(t, module, s);
  ++fig.runs;
  ++fig.faulted;
  Checker c{fig, t.name + " transient k=" + std::to_string(k) + " (" + op + ") status " +
                     std::to_string(status)};
  CheckCommon(c, o, op == "UF_terminate" ? 1 : 0);
  const sim::World &w = sim::world();

  if (HighlightedCount() != 0)
    c.Fail(std::to_string(HighlightedCount()) + " objects left highlighted");
  if (direct) {
    if (!w.syslog.empty() || !w.listing.empty()) c.Fail("a direct call's failure was reported");
    const std::string msg = Cp932(op == "uc6442" ? kScaleMessage : kOrientationMessage);
    std::vector<std::string> boxes = MessageBoxes();
    if (Count(boxes, msg) != Count(clean.message_boxes, msg) + 1 ||
        boxes.size() != clean.message_boxes.size() + 1)
      c.Fail("the view's message was not shown once more than in the clean run");
    if (DialogsShown("UF_UI_select_with_single_dialog") != clean.view_dialogs + 1)
      c.Fail("the view dialog was not shown again");
    CheckPart(c, clean.after.back(), false);
    if (!w.script.empty()) c.Fail("the command ended before the script did");
    return;
  }

  std::vector<Report> reports;
  std::string why;
  if (!ParseReports(w.syslog, reports, why)) {
    c.Fail("system log: " + why);
  } else if (reports.size() != 1) {
    c.Fail(std::to_string(reports.size()) + " reports in the system log, not 1");
  } else {
    CheckReport(c, reports[0], op, status, HostMessage(status), sites);
  }
  if (t.listing_openable && w.listing != w.syslog)
    c.Fail("the listing window does not hold the same report as the system log");
  if (!t.listing_openable && !w.listing.empty())
    c.Fail("a listing window that cannot open was written");

  if (k == clean.closing_undo) {
    // Nothing rolled back, the mark kept, the status line left alone.
    if (!o.snapshot)
      c.Fail("no snapshot at the closing undo");
    else
      CheckPart(c, *o.snapshot, true);
    if (w.call_counts.count("UF_UNDO_delete_mark"))
      c.Fail("a mark was deleted after the undo failed");
    if (w.call_counts.count("UF_UI_set_status"))
      c.Fail("the status line was set after the undo failed");
    return;
  }
  if (k == clean.closing_delete) {
    PartState want = clean.after.back();
    if (o.snapshot) want.marks = o.snapshot->marks;  // the mark that stays
    CheckPart(c, want, true);
    return;
  }
  size_t b = static_cast<size_t>(std::count_if(clean.batch_marks.begin(), clean.batch_marks.end(),
                                               [k](int m) { return m < k; }));
  CheckPart(c, clean.after[b], true);
}

void PersistentRun(const Target &t, const std::string &module, const std::vector<Site> &sites,
                   const Clean &clean, int k, int status, Figures &fig) {
  const std::string &op = clean.calls[IndexOfNumber(clean.calls, k)].op;
  Setup s;
  s.faults = {sim::Fault{"*", k, true, status}};
  s.tracing = true;
  s.snapshot_from = k;
  Outcome o = Run(t, module, s);
  ++fig.runs;
  ++fig.faulted;
  Checker c{fig, t.name + " persistent k=" + std::to_string(k) + " (" + op + ") status " +
                     std::to_string(status)};
  CheckCommon(c, o, k == 1 ? 0 : 1);
  const sim::World &w = sim::world();
  if (!w.syslog.empty() || !w.listing.empty())
    c.Fail("a report was written though every writing call fails");
  if (!o.snapshot)
    c.Fail("no top-level call at or after k");
  else
    CheckPart(c, *o.snapshot, true);

  // Walk the calls from k: every one fails; each failing checked call is
  // followed at once by one attempted report, and nothing else reports.
  std::vector<Call> calls = TracedCalls();
  std::vector<std::string> checked;
  bool undo_failed = false;
  static const char *const kReportOps[] = {
      "UF_get_fail_message", "UF_print_syslog", "UF_print_syslog",          "UF_print_syslog",
      "UF_print_syslog",     "UF_print_syslog", "UF_UI_open_listing_window"};
  for (size_t j = IndexOfNumber(calls, k); j < calls.size(); ++j) {
    const Call &call = calls[j];
    if (call.number == 0) continue;
    if (!call.injected) {
      c.Fail(call.op + " succeeded after k");
      continue;
    }
    if (IsReportCall(call.op)) {
      c.Fail(call.op + " called outside a report, or a report's failure reported");
      continue;
    }
    if (IsDirect(call.op)) {
      if (j + 1 >= calls.size() || calls[j + 1].op != "uc1601")
        c.Fail(call.op + " failed without its message box");
      continue;
    }
    if (undo_failed && call.op != "UF_terminate")
      c.Fail(call.op + " called after the closing undo failed");
    if (call.op == "UF_UNDO_undo_to_last_mark") undo_failed = true;
    checked.push_back(call.op);
    std::vector<std::string> pieces;
    bool whole = j + 7 < calls.size();
    for (size_t m = 0; m < 7 && whole; ++m) {
      const Call &r = calls[j + 1 + m];
      if (r.op != kReportOps[m] || !r.injected || r.depth != call.depth) whole = false;
    }
    if (!whole) {
      c.Fail("the failure of " + call.op + " was not followed by one report");
      continue;
    }
    if (calls[j + 1].args != sim::TraceValues{quorne_test::Int(status)})
      c.Fail("the fail message was asked for " + quorne_test::Describe(calls[j + 1]));
    for (size_t m = 2; m <= 6; ++m) {
      const sim::TraceValues &a = calls[j + m].args;
      if (a.size() != 2 || a[0].kind != sim::TraceValue::Kind::Text ||
          a[1] != quorne_test::Int(0)) {
        c.Fail("system log piece not traced as a text without a time stamp: " +
               quorne_test::Describe(calls[j + m]));
        break;
      }
      pieces.push_back(a[0].text);
    }
    std::vector<Report> reports;
    std::string why;
    if (pieces.size() != 5 || !ParseReports(pieces, reports, why) || reports.size() != 1)
      c.Fail("the attempted report of " + call.op + " is not one whole report " + why);
    else
      CheckReport(c, reports[0], call.op, status, "", sites);  // the host gave no message
    j += 7;
  }
  if (checked.empty()) {
    c.Fail("no checked call failed");
  } else if (!(k == 1 && checked == std::vector<std::string>{"UF_initialize"}) &&
             checked.back() != "UF_terminate") {
    c.Fail("the command's last call was " + checked.back() + ", not UF_terminate");
  }
}

}  // namespace

void Figures::Add(const Figures &o) {
  runs += o.runs;
  survived += o.survived;
  faulted += o.faulted;
  leaks += o.leaks;
  misuses += o.misuses;
  parts_differing += o.parts_differing;
  calls += o.calls;
  sites.insert(o.sites.begin(), o.sites.end());
  for (const std::string &f : o.failures)
    if (failures.size() < kFailuresKept) failures.push_back(f);
  failure_count += o.failure_count;
}

std::vector<Site> CheckedCallSites(const std::string &source_dir) {
  std::vector<Site> out;
  for (const char *dir : {"command", "model", "select", "table"}) {
    std::vector<fs::path> files;
    for (const auto &e : fs::directory_iterator(fs::path(source_dir) / dir))
      if (e.path().extension() == ".cpp") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path &p : files) {
      std::ifstream in(p);
      std::string line;
      int n = 0;
      while (std::getline(in, line)) {
        ++n;
        size_t at = 0;
        while ((at = line.find("CHECK_CALL(", at)) != std::string::npos) {
          const std::string before = line.substr(0, at);
          if (before.find("//") != std::string::npos || before.find("/*") != std::string::npos)
            break;  // a comment that names the macro
          size_t start = at + 11, i = start;
          int depth = 1;
          bool in_text = false;
          for (; i < line.size() && depth > 0; ++i) {
            char ch = line[i];
            if (in_text) {
              if (ch == '\\')
                ++i;
              else if (ch == '"')
                in_text = false;
            } else if (ch == '"') {
              in_text = true;
            } else if (ch == '(') {
              ++depth;
            } else if (ch == ')') {
              --depth;
            }
          }
          Site s{std::string(dir) + "/" + p.filename().string(), n,
                 depth == 0 ? line.substr(start, i - 1 - start) : std::string()};
          out.push_back(s);
          at = i;
        }
      }
    }
  }
  return out;
}

PartState CurrentPart() {
  PartState p;
  for (const sim::Object &o : sim::world().objects)
    if (o.alive) p.objects.push_back(o);
  p.marks = sim::world().marks;
  return p;
}

namespace {

std::string Describe(const sim::Object &o) {
  std::ostringstream s;
  s << "#" << o.tag << " kind " << static_cast<int>(o.kind) << (o.made ? " made" : " loaded");
  if (!o.name.empty()) s << " \"" << Utf8(o.name) << "\"";
  if (o.kind == sim::Kind::Note && !o.note->lines.empty())
    s << " note \"" << Utf8(o.note->lines[0]) << "\"";
  if (o.highlighted) s << " highlighted";
  return s.str();
}

// The listed fields (sim/object_fields.h) in which a and b differ.
std::string FieldsDiffering(const sim::Object &a, const sim::Object &b) {
  std::string s;
  sim::for_each_field([&](const sim::FieldInfo &f, auto get) {
    if (!sim::same_field(get(a), get(b))) s += std::string(" ") + f.name;
  });
  return s;
}

std::string MarkText(const sim::Mark &m) {
  return "{" + std::to_string(m.id) + " " + Utf8(m.name) + (m.visible ? " visible" : "") + " @" +
         std::to_string(m.journal_pos) + "}";
}

}  // namespace

std::string Differences(const PartState &want, const PartState &got, bool mark_positions) {
  std::string out;
  std::map<tag_t, const sim::Object *> w, g;
  for (const sim::Object &o : want.objects) w[o.tag] = &o;
  for (const sim::Object &o : got.objects) g[o.tag] = &o;
  int shown = 0;
  auto line = [&](const std::string &s) {
    if (++shown <= 8) out += "  " + s + "\n";
  };
  for (const auto &[tag, o] : w) {
    auto it = g.find(tag);
    if (it == g.end())
      line("missing " + Describe(*o));
    else if (!(*o == *it->second))
      line("changed " + Describe(*o) + ":" + FieldsDiffering(*o, *it->second));
  }
  for (const auto &[tag, o] : g)
    if (!w.count(tag)) line("unexpected " + Describe(*o));
  bool marks_same = want.marks.size() == got.marks.size();
  for (size_t i = 0; marks_same && i < want.marks.size(); ++i) {
    const sim::Mark &a = want.marks[i], &b = got.marks[i];
    marks_same = a.id == b.id && a.name == b.name && a.visible == b.visible &&
                 (!mark_positions || a.journal_pos == b.journal_pos);
  }
  if (!marks_same) {
    std::string s = "marks: expected";
    for (const sim::Mark &m : want.marks) s += " " + MarkText(m);
    s += ", found";
    for (const sim::Mark &m : got.marks) s += " " + MarkText(m);
    line(s);
  }
  if (shown > 8) out += "  ... " + std::to_string(shown - 8) + " more\n";
  return out;
}

bool ParseReports(const std::vector<std::string> &pieces, std::vector<Report> &out,
                  std::string &why) {
  static const std::regex head(
      R"(\*\*\* ERROR code (-?[0-9]+) at line ([0-9]+) in ([^\n]+):\n\+\+\+ )");
  if (pieces.size() % 5 != 0) {
    why = std::to_string(pieces.size()) + " pieces, not whole reports of five";
    return false;
  }
  for (size_t i = 0; i < pieces.size(); i += 5) {
    std::smatch m;
    if (!std::regex_match(pieces[i], m, head)) {
      why = "not a report's head: \"" + Utf8(pieces[i]) + "\"";
      return false;
    }
    if (pieces[i + 2] != "\n" || pieces[i + 4] != ";\n") {
      why = "a report's line ends are wrong";
      return false;
    }
    if (pieces[i + 1].find('\n') != std::string::npos ||
        pieces[i + 3].find('\n') != std::string::npos) {
      why = "a report's message or call text spans lines";
      return false;
    }
    Report r;
    r.status = std::stoi(m[1]);
    r.line = std::stoi(m[2]);
    r.file = m[3];
    r.message = pieces[i + 1];
    r.text = pieces[i + 3];
    out.push_back(r);
  }
  return true;
}

Figures Sweep(const Target &target, const std::string &module_path, const std::vector<Site> &sites,
              const Options &options) {
  Figures fig;
  Clean clean = RunClean(target, module_path, fig);
  fig.calls = clean.n;
  if (fig.failure_count > 0 || clean.n == 0) return fig;
  std::vector<int> statuses = {kStatus};
  if (options.negative) statuses.push_back(-kStatus);
  for (int k = 1; k <= clean.n; k += std::max(1, options.stride)) {
    for (int status : statuses) {
      TransientRun(target, module_path, sites, clean, k, status, fig);
      if (options.persistent) PersistentRun(target, module_path, sites, clean, k, status, fig);
    }
  }
  return fig;
}

}  // namespace sweep
