// Drawing member views: projecting a model point onto the drawing sheet,
// and the scale and orientation asked by a view's name.
#include "host/uf_model.h"
#include "sim/gate.h"
#include "sim/host_api.h"

using namespace sim;

namespace {

// Maps model points to the sheet and reads a view's scale or orientation. The mapping takes a tag;
// the two calls by name search the objects in order for the first living view whose name matches
// exactly. Both of those return a nonzero status kept on the view in place of an answer.
Object *view_named(const char *name) {
  if (!name) return nullptr;
  for (Object &o : world().objects)
    if (o.alive && o.kind == Kind::View && o.name == name) return &o;
  return nullptr;
}

}  // namespace

extern "C" SIM_HOST int UF_VIEW_map_model_to_drawing(tag_t view, const double model_pt[3],
                                                     double map_pt[2]) {
  return guarded(
      "UF_VIEW_map_model_to_drawing",
      [&] { return trace_values(tag_value(view), numbers_value(model_pt, 3)); },
      [&]() -> int {
        Object *o = lookup(view);
        if (!o) return kBadTag;
        if (o->kind != Kind::View) return kWrongType;
        if (!model_pt || !map_pt) return kBadArgument;
        const ViewData &v = o->view;
        // Offset from the view's model reference, then rotated, scaled and moved to the sheet.
        // With an identity matrix, scale 2, references (10,0,0) and (100,50), the point (13,4,7)
        // gives d = (3,4,7) and lands at (106,58).
        Vec3 d{model_pt[0] - v.model_ref[0], model_pt[1] - v.model_ref[1],
               model_pt[2] - v.model_ref[2]};
        Vec3 in_view = mat_times(v.matrix, d);  // only X and Y reach the sheet
        map_pt[0] = v.drawing_ref[0] + v.scale * in_view[0];
        map_pt[1] = v.drawing_ref[1] + v.scale * in_view[1];
        if (tracing()) trace_out(numbers_value(map_pt, 2));
        return 0;
      });
}

extern "C" SIM_HOST int uc6442(const char *view_name, double ref_point[3], double *scale) {
  return guarded(
      "uc6442", [&] { return trace_values(text_value(view_name)); },
      [&]() -> int {
        if (!scale || !ref_point) return kBadArgument;
        // A null name passes this check and is then answered with kUnknownView, since view_named
        // finds nothing for it.
        if (int bad = check_text(view_name, UF_OBJ_NAME_LEN, "the view name")) return bad;
        Object *o = view_named(view_name);
        if (!o) return kUnknownView;
        const ViewData &v = o->view;
        // Returned before any output is written, so the caller's scale and point keep their old
        // values.
        if (v.scale_status) return v.scale_status;
        *scale = v.scale;
        // The view's reference point on the sheet.
        ref_point[0] = v.drawing_ref[0];
        ref_point[1] = v.drawing_ref[1];
        // The sheet is flat, yet the caller's array has three elements; the last is set, not left
        // stale.
        ref_point[2] = 0.0;
        trace_out(number_value(*scale));
        return 0;
      });
}

extern "C" SIM_HOST int uc6433(const char *view_name, double matrix[9]) {
  return guarded(
      "uc6433", [&] { return trace_values(text_value(view_name)); },
      [&]() -> int {
        if (!matrix) return kBadArgument;
        if (int bad = check_text(view_name, UF_OBJ_NAME_LEN, "the view name")) return bad;
        Object *o = view_named(view_name);
        if (!o) return kUnknownView;
        const ViewData &v = o->view;
        // Separate from scale_status: a view can refuse its orientation and still give its scale.
        if (v.orientation_status) return v.orientation_status;
        for (int k = 0; k < 9; ++k) matrix[k] = v.matrix[k];
        trace_out(numbers_value(matrix, 9));
        return 0;
      });
}
