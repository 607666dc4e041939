// The simulated host's C++ interface for the runner and the tests: building
// a part, matrices, the user's own Undo, looking objects up, leaks, and the
// facts about each host operation. Everything here lives in libufun.
#ifndef QUORNE_SIM_HOST_API_H
#define QUORNE_SIM_HOST_API_H

#include <string>
#include <vector>

#include "sim/sim_api.h"
#include "sim/util/number_text.h"
#include "sim/world.h"

namespace sim {

// --- matrices (row by row; rows are the system's X, Y, Z axes) ---
SIM_API Mat9 identity();
// Rotation by angle (radians) about a unit axis through the origin: the
// rows are the rotated X, Y and Z axes, in absolute coordinates.
SIM_API Mat9 rotation(const Vec3 &axis, double angle);
// The system whose X axis is x and whose XY plane holds y (both need not be
// unit or orthogonal; y is made orthogonal to x). Z is X cross Y.
SIM_API Mat9 axes(const Vec3 &x, const Vec3 &y);
// A right-handed system whose Z axis is z (any length): X is chosen
// orthogonal to it, as a host picks for a circle's plane.
SIM_API Mat9 axes_from_z(const Vec3 &z);
SIM_API Vec3 mat_times(const Mat9 &m, const Vec3 &v);    // M v
SIM_API Vec3 mat_t_times(const Mat9 &m, const Vec3 &v);  // M^T v

// --- building the part (not journaled: this is the part as loaded) ---
SIM_API tag_t add_matrix(const Mat9 &m);
SIM_API tag_t add_csys(const Vec3 &origin, const Mat9 &m);
// Replaces the WCS with a new coordinate system (origin absolute; rows of m
// the WCS axes in absolute coordinates).
SIM_API void set_wcs(const Vec3 &origin, const Mat9 &m);
// An arc whose plane has orientation m (third row its axis), centre given
// in absolute coordinates, angles in radians.
SIM_API tag_t add_arc(const std::string &name, const Mat9 &m, const Vec3 &center_abs, double radius,
                      double start_angle = 0.0, double end_angle = 6.283185307179586);
// A cylindrical face: point on the axis (absolute), axis direction, radius,
// length along the axis from point (for the bounding box).
SIM_API tag_t add_face(const std::string &name, const Vec3 &point, const Vec3 &dir, double radius,
                       double length = 10.0);
SIM_API tag_t add_view(const std::string &name, const ViewData &view);
// Any other named object (type and subtype as the host numbers them).
SIM_API tag_t add_object(const std::string &name, int type, int subtype = 0);

// --- looking objects up (no trace, no misuse: for the runner and tests) ---
SIM_API Object *find(tag_t tag);                        // nullptr when no such tag
SIM_API Object *find_by_name(const std::string &name);  // alive objects only
SIM_API std::vector<const Object *> made_objects();     // alive, made by host calls
SIM_API Vec3 wcs_origin();
SIM_API Mat9 wcs_matrix();
// Absolute <-> WCS, as UF_CSYS_map_point computes them.
SIM_API Vec3 abs_to_wcs(const Vec3 &p);
SIM_API Vec3 wcs_to_abs(const Vec3 &p);

// --- a note's text as the host lays it out ---
// A note's origin is its anchor: the point of its text's box that its
// alignment names (1..9: top, middle, bottom by left, centre, right). The
// text runs along the WCS's X axis, its lines down the WCS's Y axis. A
// full-width character (a lead and a trail byte of code page 932) is the
// character size times the aspect ratio wide, a half-width one half that,
// and each advances by its width times the spacing ratio; a line is the
// character size high, and lines follow kNoteLineGap sizes apart.
struct NoteBox {
  double left = 0, right = 0;  // along the text, from the anchor
  double top = 0, bottom = 0;  // up, from the anchor (bottom <= top)
};
constexpr double kNoteLineGap = 1.6;  // baseline to baseline, over character size
SIM_API double note_line_width(const std::string &cp932, const Prefs &p);
SIM_API NoteBox note_box(const std::vector<std::string> &lines, const Prefs &p);
// Where the anchor of a note at origin goes when its preferences change
// from was to now: the text stays where it stands (its box's upper-left
// corner keeps its place), so a new alignment or size moves the anchor.
SIM_API Vec3 anchor_after(const Vec3 &origin, const std::vector<std::string> &lines,
                          const Prefs &was, const Prefs &now);

// --- undo, as the user sees it ---
// The user's Undo button: back to the latest visible mark, and that mark is
// gone too, so the next Undo goes one mark further. False with no visible
// mark (nothing changes then).
SIM_API bool user_undo();
SIM_API std::vector<Mark> visible_marks();

// --- the user function's end ---
// The host's look at its API once ufusr has returned: a session the user
// function opened and did not end is a Misuse event against "ufusr" (one
// whose UF_terminate the fault plan refused is the host's doing, not
// the function's).
SIM_API void user_function_returned();

// --- memory ---
SIM_API std::vector<Allocation> leaks();  // arrays handed out, not released

// --- host operations ---
SIM_API bool is_host_op(const std::string &op);
// True for the operations a fault can be injected into (their status is
// one a caller acts on); false for the others, which are traced only.
SIM_API bool is_injectable(const std::string &op);
SIM_API std::vector<std::string> host_ops();

}  // namespace sim

#endif
