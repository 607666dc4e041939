// Questions any object answers (type, name) and its display attributes
// (colour, highlight). Attribute changes go through the journal.
#include <cstring>

#include "host/uf_model.h"
#include "sim/gate.h"
#include "sim/host_api.h"

using namespace sim;

// Each call here resolves its tag with lookup first, so a call with both a bad tag and another bad
// argument answers kBadTag. The asks copy fields out of the object they find; the setters go
// through change_color and change_highlight, which journal the old value so that an undo can put
// it back.
extern "C" SIM_HOST int UF_OBJ_ask_type_and_subtype(tag_t object, int *type, int *subtype) {
  return guarded(
      "UF_OBJ_ask_type_and_subtype", [&] { return trace_values(tag_value(object)); },
      [&]() -> int {
        Object *o = lookup(object);
        if (!o) return kBadTag;
        if (!type || !subtype) return kBadArgument;
        *type = o->type;
        *subtype = o->subtype;
        if (tracing()) trace_out(int_value(o->type), int_value(o->subtype));
        return 0;
      });
}

extern "C" SIM_HOST int UF_OBJ_ask_name(tag_t object, char name[UF_OBJ_NAME_BUFSIZE]) {
  return guarded(
      "UF_OBJ_ask_name", [&] { return trace_values(tag_value(object)); },
      [&]() -> int {
        Object *o = lookup(object);
        if (!o) return kBadTag;
        if (!name) return kBadArgument;
        // An unnamed object is told by the status alone; the caller's buffer stays as it was.
        if (o->name.empty()) return kNoName;
        write_text(name, UF_OBJ_NAME_BUFSIZE, o->name);
        trace_out(text_value(name));
        return 0;
      });
}

extern "C" SIM_HOST int UF_OBJ_set_color(tag_t object, int color) {
  return guarded(
      "UF_OBJ_set_color", [&] { return trace_values(tag_value(object), int_value(color)); },
      [&]() -> int {
        if (!lookup(object)) return kBadTag;
        // Both ends are accepted: 1 and 216 pass, 0 and 217 are refused before anything reaches
        // the journal.
        if (color < 1 || color > 216) return kBadArgument;
        change_color(object, color);
        return 0;
      });
}

extern "C" SIM_HOST int UF_DISP_set_highlight(tag_t object, int highlight) {
  return guarded(
      "UF_DISP_set_highlight",
      [&] { return trace_values(tag_value(object), int_value(highlight)); },
      [&]() -> int {
        Object *o = lookup(object);
        if (!o) return kBadTag;
        bool on = highlight != 0;
        // Repeating the current state writes no journal entry, so it adds no step to an undo.
        if (o->highlighted != on) change_highlight(object, on);
        return 0;
      });
}
