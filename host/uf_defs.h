/*
** Types, constants and buffer sizes of the host's Open C API, as far as
** Quorne uses them. Written from our own knowledge of what each operation
** must answer; the values of the constants are the host's.
*/
#ifndef QUORNE_HOST_UF_DEFS_H
#define QUORNE_HOST_UF_DEFS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t tag_t; /* object identifier; 0 is the null tag */
typedef tag_t *tag_p_t;
typedef int logical; /* host truth value: 0 false, nonzero true */

#define NULL_TAG ((tag_t)0)

/* Coordinate systems for UF_CSYS_map_point. */
#define UF_CSYS_ROOT_COORDS 1
#define UF_CSYS_ROOT_WCS_COORDS 3

/* Selection dialogs. */
#define UF_UI_SEL_SCOPE_WORK_PART 1
#define UF_UI_SEL_MASK_CLEAR_AND_ENABLE_SPECIFIC 3

/* Answers of the two selection dialogs. */
#define UF_UI_SEL_PICK_RESPONSE 1
#define UF_UI_SEL_OK 2
#define UF_UI_SEL_CANCEL 3
#define UF_UI_SEL_BACK 4
#define UF_UI_SEL_APPLY 5
#define UF_UI_SEL_HELP 6
#define UF_UI_SEL_OBJECT_SELECTED 7
#define UF_UI_SEL_OBJECT_SELECTED_BY_NAME 8

/* Answers of the point (uc1616) and menu (uc1608) dialogs. */
#define UF_UI_BACK 1
#define UF_UI_CANCEL 2
#define UF_UI_OK 3
#define UF_UI_POINT_PICKED 5

/* Object types as selection masks and type queries know them. */
#define UF_circle_type 5
#define UF_cylinder_type 16
#define UF_view_type 60
#define UF_line_type 3
#define UF_drafting_entity_type 25
#define UF_coordinate_system_type 45
#define UF_matrix_type 55
#define UF_solid_type 70

/* Undo marks. */
typedef int UF_UNDO_mark_id_t;
typedef int UF_UNDO_mark_visibility_t;
#define UF_UNDO_visible 0
#define UF_UNDO_invisible 1

/* ufusr_ask_unload answers. */
#define UF_UNLOAD_IMMEDIATELY 1
#define UF_UNLOAD_UG_TERMINATE 2

/* Buffer sizes: each *_BUFSIZE includes the terminating zero. */
#define UF_OBJ_NAME_LEN 30 /* longest object name */
#define UF_OBJ_NAME_BUFSIZE (UF_OBJ_NAME_LEN + 1)
#define UF_UI_MAX_STRING_LEN 132 /* longest fail message */
#define UF_UI_MAX_STRING_BUFSIZE (UF_UI_MAX_STRING_LEN + 1)
#define MAX_LINE_SIZE 132 /* one drafting note line */
#define MAX_LINE_BUFSIZE (MAX_LINE_SIZE + 1)
#define UF_DRF_MPI_SIZE 100      /* integer drafting preferences */
#define UF_DRF_MPR_SIZE 70       /* real drafting preferences */
#define UF_DRF_SYMBOL_BUFSIZE 27 /* radius and diameter symbol texts */
#define UF_UI_MENU_LABEL_SIZE 16 /* one uc1608 label field */
#define UF_UI_MENU_MAX_ITEMS 14  /* most items uc1608 shows at once */

/* Selection mask triple. */
typedef struct UF_UI_mask_s {
  int object_type;    /* UF_*_type */
  int object_subtype; /* 0: every subtype */
  int solid_type;     /* 0: every solid type */
} UF_UI_mask_t, *UF_UI_mask_p_t;

/* Opaque handle of an open selection dialog. */
typedef void *UF_UI_selection_p_t;

typedef int (*UF_UI_sel_init_fn_t)(UF_UI_selection_p_t select, void *user_data);
typedef int (*UF_UI_sel_filter_fn_t)(tag_t object, int type[3], void *user_data,
                                     UF_UI_selection_p_t select);
typedef int (*UF_UI_sel_cb_fn_t)(int num_selected, tag_p_t selected_objects, int num_deselected,
                                 tag_p_t deselected_objects, void *user_data,
                                 UF_UI_selection_p_t select);

/* Callback answers. */
#define UF_UI_SEL_SUCCESS 1
#define UF_UI_SEL_FAILURE 0
#define UF_UI_SEL_ACCEPT 1
#define UF_UI_SEL_REJECT 0
#define UF_UI_CB_EXIT_DIALOG 1
#define UF_UI_CB_CONTINUE_DIALOG 0

/* Arc record: centre in the arc's own coordinate system. */
typedef struct UF_CURVE_arc_s {
  tag_t matrix_tag;     /* orientation matrix of the arc's plane */
  double start_angle;   /* radians */
  double end_angle;     /* radians */
  double arc_center[3]; /* in the arc's own system */
  double radius;
} UF_CURVE_arc_t, *UF_CURVE_arc_p_t;

/* Line record, absolute coordinates. */
typedef struct UF_CURVE_line_s {
  double start_point[3];
  double end_point[3];
} UF_CURVE_line_t, *UF_CURVE_line_p_t;

#ifdef __cplusplus
}
#endif

#if defined(_WIN32)
/* The host reads and writes these records as its Windows compilers lay
** them out, the same on 32 and 64 bits: a double on an 8-byte boundary, so
** the arc record has 4 bytes of padding after its tag; the tag and the
** ints stay 32-bit. A toolchain or edit that moves a field must not build. */
#include <stddef.h>
#ifdef __cplusplus
#define UF_DEFS_LAYOUT(cond, what) static_assert(cond, what)
#define UF_DEFS_ALIGNOF(type) alignof(type)
#else
#define UF_DEFS_LAYOUT(cond, what) _Static_assert(cond, what)
#define UF_DEFS_ALIGNOF(type) _Alignof(type)
#endif
UF_DEFS_LAYOUT(sizeof(UF_CURVE_arc_t) == 56, "arc record is 56 bytes");
UF_DEFS_LAYOUT(offsetof(UF_CURVE_arc_t, start_angle) == 8, "arc start angle at 8");
UF_DEFS_LAYOUT(offsetof(UF_CURVE_arc_t, end_angle) == 16, "arc end angle at 16");
UF_DEFS_LAYOUT(offsetof(UF_CURVE_arc_t, arc_center) == 24, "arc centre at 24");
UF_DEFS_LAYOUT(offsetof(UF_CURVE_arc_t, radius) == 48, "arc radius at 48");
UF_DEFS_LAYOUT(sizeof(UF_CURVE_line_t) == 48, "line record is 48 bytes");
UF_DEFS_LAYOUT(offsetof(UF_CURVE_line_t, end_point) == 24, "line end point at 24");
UF_DEFS_LAYOUT(UF_DEFS_ALIGNOF(UF_CURVE_arc_t) == 8, "arc record aligned to 8");
UF_DEFS_LAYOUT(UF_DEFS_ALIGNOF(UF_CURVE_line_t) == 8, "line record aligned to 8");
UF_DEFS_LAYOUT(sizeof(UF_UI_mask_t) == 12, "mask triple is 12 bytes");
UF_DEFS_LAYOUT(UF_DEFS_ALIGNOF(UF_UI_mask_t) == 4, "mask triple aligned to 4");
UF_DEFS_LAYOUT(sizeof(tag_t) == 4 && sizeof(int) == 4, "tags and ints are 32-bit");
#undef UF_DEFS_LAYOUT
#undef UF_DEFS_ALIGNOF
#endif

#endif
