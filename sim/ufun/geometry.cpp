// Geometry queries: arcs, cylindrical faces, coordinate systems and their
// matrices, mapping between absolute and WCS coordinates, and the two
// matrix helpers.
#include <cstring>

#include "host/uf_model.h"
#include "sim/gate.h"
#include "sim/host_api.h"

using namespace sim;

namespace {

// The live object of a tag when it is of the kind wanted; else a status.
int need(tag_t tag, Kind kind, Object *&out) {
  // An unknown tag, or one an undo took away, is already reported as a misuse by lookup, so only
  // the status is left to pass on.
  out = lookup(tag);
  if (!out) return kBadTag;
  // An object of another kind is not a misuse, just a status. The pointer is cleared so that no
  // caller reads the fields of the wrong kind.
  if (out->kind != kind) {
    out = nullptr;
    return kWrongType;
  }
  return 0;
}

}  // namespace

// The centre handed out is in the axes of the arc's own matrix, not in absolute coordinates,
// because add_arc stores it multiplied by that matrix. With rows (0,1,0), (-1,0,0), (0,0,1), an
// absolute centre (5,2,0) is held as (2,-5,0). UF_MTX3_vec_multiply_t with the same matrix turns
// it back.
extern "C" SIM_HOST int UF_CURVE_ask_arc_data(tag_t arc, UF_CURVE_arc_p_t arc_data) {
  return guarded(
      "UF_CURVE_ask_arc_data", [&] { return trace_values(tag_value(arc)); },
      [&]() -> int {
        Object *o;
        if (int s = need(arc, Kind::Arc, o)) return s;
        if (!arc_data) return kBadArgument;
        *arc_data = o->arc;
        if (tracing())
          trace_out(
              named(TraceWord::Matrix, tag_value(o->arc.matrix_tag)),
              named(TraceWord::Angles, group_value(TraceValue::Kind::Range,
                                                   trace_values(number_value(o->arc.start_angle),
                                                                number_value(o->arc.end_angle)))),
              named(TraceWord::Centre, numbers_value(o->arc.arc_center, 3)),
              named(TraceWord::Radius, number_value(o->arc.radius)));
        return 0;
      });
}

// The box holds the lowest corner in its first three numbers and the highest in the last three.
// For a face that add_face built at the origin along z, with radius 2 and length 10, it is
// (-2,-2,0) to (2,2,10).
extern "C" SIM_HOST int UF_MODL_ask_face_data(tag_t face, int *type, double point[3], double dir[3],
                                              double box[6], double *radius, double *rad_data,
                                              int *norm_dir) {
  return guarded(
      "UF_MODL_ask_face_data", [&] { return trace_values(tag_value(face)); },
      [&]() -> int {
        Object *o;
        if (int s = need(face, Kind::Face, o)) return s;
        // All the outputs are required, and they are checked before the first is written, so a
        // refused call leaves the caller's variables as they were.
        if (!type || !point || !dir || !box || !radius || !rad_data || !norm_dir)
          return kBadArgument;
        const FaceData &f = o->face;
        *type = f.type;
        for (int k = 0; k < 3; ++k) point[k] = f.point[k], dir[k] = f.dir[k];
        for (int k = 0; k < 6; ++k) box[k] = f.box[k];
        *radius = f.radius;
        *rad_data = f.rad_data;
        *norm_dir = f.norm_dir;
        if (tracing())
          trace_out(named(TraceWord::Point, numbers_value(point, 3)),
                    named(TraceWord::Dir, numbers_value(dir, 3)),
                    named(TraceWord::Radius, number_value(f.radius)));
        return 0;
      });
}

// The answer is the tag of a coordinate system, not of its matrix: UF_CSYS_ask_matrix_of_object
// leads from one to the other.
extern "C" SIM_HOST int UF_CSYS_ask_wcs(tag_p_t wcs) {
  return guarded("UF_CSYS_ask_wcs", no_args, [&]() -> int {
    if (!wcs) return kBadArgument;
    *wcs = world().wcs;
    if (tracing()) trace_out(tag_value(*wcs));
    return 0;
  });
}

extern "C" SIM_HOST int UF_CSYS_ask_matrix_of_object(tag_t object, tag_p_t matrix_id) {
  return guarded(
      "UF_CSYS_ask_matrix_of_object", [&] { return trace_values(tag_value(object)); },
      [&]() -> int {
        Object *o = lookup(object);
        if (!o) return kBadTag;
        if (!matrix_id) return kBadArgument;
        // Only these two kinds are given a matrix tag by the builders.
        if (o->kind != Kind::Csys && o->kind != Kind::Arc) return kWrongType;
        *matrix_id = o->matrix_tag;
        if (tracing()) trace_out(tag_value(*matrix_id));
        return 0;
      });
}

// The values come row by row, each row being one axis: x in 0 to 2, y in 3 to 5, z in 6 to 8. The
// tag must be the matrix's own; that of a coordinate system or an arc gives kWrongType.
extern "C" SIM_HOST int UF_CSYS_ask_matrix_values(tag_t matrix_id, double matrix_values[9]) {
  return guarded(
      "UF_CSYS_ask_matrix_values", [&] { return trace_values(tag_value(matrix_id)); },
      [&]() -> int {
        Object *o;
        if (int s = need(matrix_id, Kind::Matrix, o)) return s;
        if (!matrix_values) return kBadArgument;
        for (int k = 0; k < 9; ++k) matrix_values[k] = o->matrix[k];
        if (tracing()) trace_out(numbers_value(matrix_values, 9));
        return 0;
      });
}

// Every mapping goes by way of absolute coordinates. With the WCS origin at (10,0,0) and its x
// axis along absolute y, the absolute point (10,5,0) becomes (5,0,0) in the WCS.
extern "C" SIM_HOST int UF_CSYS_map_point(int input_csys, double input_point[3], int output_csys,
                                          double output_point[3]) {
  return guarded(
      "UF_CSYS_map_point",
      [&] {
        return trace_values(int_value(input_csys), numbers_value(input_point, 3),
                            int_value(output_csys));
      },
      [&]() -> int {
        auto known = [](int c) { return c == UF_CSYS_ROOT_COORDS || c == UF_CSYS_ROOT_WCS_COORDS; };
        if (!input_point || !output_point || !known(input_csys) || !known(output_csys))
          return kBadArgument;
        // Working on a copy lets the caller pass the same array for input and output.
        Vec3 p{input_point[0], input_point[1], input_point[2]};
        if (input_csys == UF_CSYS_ROOT_WCS_COORDS) p = wcs_to_abs(p);
        if (output_csys == UF_CSYS_ROOT_WCS_COORDS) p = abs_to_wcs(p);
        for (int k = 0; k < 3; ++k) output_point[k] = p[k];
        if (tracing()) trace_out(numbers_value(output_point, 3));
        return 0;
      });
}

extern "C" SIM_HOST int UF_MTX3_z_vec(const double mtx[9], double z_vec[3]) {
  return guarded(
      "UF_MTX3_z_vec", [&] { return trace_values(numbers_value(mtx, 9)); },
      [&]() -> int {
        if (!mtx || !z_vec) return kBadArgument;
        // The rows are the axes, so z is the third row, elements 6 to 8.
        for (int k = 0; k < 3; ++k) z_vec[k] = mtx[6 + k];
        if (tracing()) trace_out(numbers_value(z_vec, 3));
        return 0;
      });
}

// Multiplies by the transpose, taking components along the matrix's axes to absolute ones; no
// origin is added.
extern "C" SIM_HOST int UF_MTX3_vec_multiply_t(const double vec[3], const double mtx[9],
                                               double vec_product[3]) {
  return guarded(
      "UF_MTX3_vec_multiply_t",
      [&] { return trace_values(numbers_value(vec, 3), numbers_value(mtx, 9)); },
      [&]() -> int {
        if (!vec || !mtx || !vec_product) return kBadArgument;
        // The sums are finished here before any is stored, since vec_product may be the same array
        // as vec, and writing its first element early would spoil the other two.
        double out[3];
        for (int j = 0; j < 3; ++j)
          out[j] = vec[0] * mtx[j] + vec[1] * mtx[3 + j] + vec[2] * mtx[6 + j];
        for (int j = 0; j < 3; ++j) vec_product[j] = out[j];
        if (tracing()) trace_out(numbers_value(vec_product, 3));
        return 0;
      });
}
