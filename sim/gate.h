// The choke point every host operation passes through, and the helpers the
// operations share: events, misuse, object lookup with misuse, the change
// journal, host-allocated arrays. Used by libufun and libugopenint; the
// runner and the tests need only sim/host_api.h.
#ifndef QUORNE_SIM_GATE_H
#define QUORNE_SIM_GATE_H

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sim/sim_api.h"
#include "sim/status.h"
#include "sim/text/cp932_bytes.h"
#include "sim/trace.h"
#include "sim/world.h"

namespace sim {

// A call to op opens in three steps, so that whatever fails on the way
// is blamed on op: begin_call records op's name (a string literal: the
// choke point knows an operation by the literal's address) and opens its
// trace entry when tracing; set_args gives the entry the call's key
// arguments (sim/trace.h's values); admit checks the session, counts the call and consults the
// fault plan. admit answers a status when the call must not go on:
// outside a session (misuse), or failed by the fault plan; the entry is
// then already closed with it. enter does all three.
SIM_API void begin_call(const char *op);
SIM_API void set_args(const TraceValues &args);
SIM_API std::optional<int> admit(const char *op);
SIM_API std::optional<int> enter(const char *op, const TraceValues &args);
SIM_API void leave(int result);                   // closes the innermost open entry
SIM_API void trace_out(const TraceValues &outs);  // appends outputs to it
template <class... V>
void trace_out(TraceValue first, V &&...rest) {
  trace_out(trace_values(std::move(first), std::forward<V>(rest)...));
}
// How many calls are open: taken before a call begins, so that a failure
// closes that call's entry and never the enclosing one's.
SIM_API size_t open_depth() noexcept;
// The host failing inside op (an exception: out of memory, or a fault of
// its own), not the module misusing it: the run is the runner's failure,
// naming op (the first such failure is kept); op's entry, if it was
// opened, is closed with kInternal, which the module gets as the status.
SIM_API int host_failed(const char *op, size_t depth, const char *what) noexcept;

// Runs one host operation: choke point, then body() when the call may go
// on; no exception leaves it, not even from args(), which makes the call's
// key arguments as trace values. Answers the body's result, or the early one.
inline TraceValues no_args() { return TraceValues(); }

// Whether calls are traced now. With the trace off, neither a call's key
// arguments nor its outputs are made into values: no one would read them.
inline bool tracing() { return world().tracing; }

template <class Args, class Body>
int guarded(const char *op, Args &&args, Body &&body) {
  const size_t depth = open_depth();
  try {
    begin_call(op);
    if (tracing()) set_args(args());
    if (std::optional<int> early = admit(op)) return *early;
    int result = body();
    leave(result);
    return result;
  } catch (const std::bad_alloc &) {
    return host_failed(op, depth, "out of memory");
  } catch (const std::exception &e) {
    return host_failed(op, depth, e.what());
  } catch (...) {
    return host_failed(op, depth, "an exception of no known kind");
  }
}

SIM_API void event(Event::What what, const std::string &op, const std::string &text,
                   const std::string &detail = std::string());
// Records a Misuse event against the call under way; answers status.
SIM_API int misuse(const std::string &text, int status);
SIM_API int scenario_error(const std::string &text, int status);
SIM_API std::string current_op();

// The live object of a tag, or nullptr after a Misuse event (unknown tag,
// or an object an undo took away).
SIM_API Object *lookup(tag_t tag);

// The change journal (undo.cpp, beside the undo that reads it): every
// change to the part goes through these. Each journals one entry holding
// only what it overwrites; tag must name a live object (lookup() first),
// and a note for the note's own fields.
SIM_API Object &create(Kind kind, int type);      // new tag, journaled
SIM_API void change_color(tag_t tag, int color);  // journaled even when the same
SIM_API void change_highlight(tag_t tag, bool on);
// Moves a note and counts the move (origin_sets).
SIM_API void change_note_origin(tag_t tag, const Vec3 &origin);
// Gives a note new preferences and the origin its anchor has under them
// (anchor_after): one entry puts both back.
SIM_API void change_note_prefs(tag_t tag, const NotePrefs &prefs, const Vec3 &origin);

// Host-allocated arrays, counted until UF_free releases them.
SIM_API void *allocate(size_t count, size_t size, const char *op);

// What is wrong with a text as code page 932 (a lead byte without its
// trail byte, a byte that is no character), or "" when it is well formed.
SIM_API std::string cp932_fault(std::string_view s);
// The host's look at a text handed to it (s not null): terminated within
// max_len bytes (0: no length of the host's) and well-formed code page
// 932. Answers 0, or kBadArgument after a Misuse event naming what.
SIM_API int check_text(const char *s, size_t max_len, const char *what);
// A text the host writes into a caller's buffer of the size the API
// declares: cut to size - 1 bytes, never inside a two-byte character, and
// every byte after it zero, to the buffer's last, as a host that fills the
// buffer it was promised would; so a caller's shorter buffer is overrun
// whatever the text, where a sanitizer sees it. Answers the length written.
SIM_API size_t write_text(char *out, size_t size, std::string_view text);

// A pointer the host keeps or hands back (a callback, user data) by its
// identity, for the trace: @N, N counting the distinct pointers of the run
// in the order first seen, so that a trace names the same pointer the same
// way in every run; Null for the null pointer. The other values an entry
// holds are made with sim/trace.h's makers.
SIM_API TraceValue ptr_arg(const void *p);
template <class Fn>
TraceValue fn_arg(Fn *f) {
  return ptr_arg(reinterpret_cast<const void *>(f));
}

}  // namespace sim

#endif
