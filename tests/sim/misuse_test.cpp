// Misuse the host catches rather than tolerates: calls outside a session,
// tags of no object or of an undone one. Each answers an error status and
// leaves a Misuse event naming the call.
#include <functional>

#include "host_fixture.h"

using Misuse = HostTest;

TEST_F(Misuse, CallsOutsideASessionAreRefused) {
  // The arc has to be made while the session is open, so that the closed session is the one thing
  // wrong with the calls below.
  tag_t arc = sim::add_arc("A", sim::identity(), {0, 0, 0}, 1);
  ASSERT_EQ(UF_terminate(), 0);
  // The calls run while this array is being initialised, in the order written. That order is what
  // lets misuse[i] be matched with cases[i] afterwards.
  struct Case {
    const char *op;
    int status;
  } cases[] = {
      {"UF_OBJ_set_color", UF_OBJ_set_color(arc, 3)},
      {"UF_DISP_set_highlight", UF_DISP_set_highlight(arc, 1)},
      {"UF_terminate", UF_terminate()},
      {"UF_UI_set_status", UF_UI_set_status("x")},
  };
  auto misuse = events(sim::Event::What::Misuse);
  ASSERT_EQ(misuse.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].status, sim::kNotInitialized) << cases[i].op;
    EXPECT_EQ(misuse[i].op, cases[i].op);
  }
  // The refused calls asked for colour 3 and highlighting; the arc still has colour 1 and no
  // highlight, so a refusal changes nothing.
  EXPECT_EQ(obj(arc).color, 1);
  EXPECT_FALSE(obj(arc).highlighted);
  // This call returns a tag, not a status, so its refusal shows as 0. It still counts as misuse,
  // the fifth after the four in the table.
  EXPECT_EQ(UF_PART_ask_display_part(), 0u) << "no part outside a session";
  EXPECT_EQ(w().misuses, 5);
}

TEST_F(Misuse, SessionsNest) {
  // SetUp has already opened one session, so this makes two. The first terminate leaves one open,
  // and the second closes it.
  ASSERT_EQ(UF_initialize(), 0);
  ASSERT_EQ(UF_terminate(), 0);
  tag_t wcs;
  EXPECT_EQ(UF_CSYS_ask_wcs(&wcs), 0) << "the outer session is still open";
  ASSERT_EQ(UF_terminate(), 0);
  EXPECT_EQ(UF_CSYS_ask_wcs(&wcs), sim::kNotInitialized);
}

TEST_F(Misuse, TagsOfNoObjectAreRefused) {
  tag_t arc = sim::add_arc("A", sim::identity(), {0, 0, 0}, 1);
  // The null tag, two small numbers and one well past the arc's tag: none of them belongs to an
  // object in this world.
  const tag_t bad[] = {0, 1, 12345, arc + 1000};
  for (tag_t t : bad) {
    int type, sub;
    EXPECT_EQ(UF_OBJ_ask_type_and_subtype(t, &type, &sub), sim::kBadTag) << t;
  }
  EXPECT_EQ(w().misuses, int(std::size(bad)));
}

TEST_F(Misuse, WrongTypeIsAnErrorButNoMisuse) {
  tag_t face = sim::add_face("F", {0, 0, 0}, {0, 0, 1}, 2);
  UF_CURVE_arc_t arc;
  // The tag is valid and the session is open, so the mismatch is reported by status alone and the
  // misuse count stays 0.
  EXPECT_EQ(UF_CURVE_ask_arc_data(face, &arc), sim::kWrongType);
  int type;
  double p[3], d[3], box[6], r, rd;
  int nd;
  tag_t a = sim::add_arc("A", sim::identity(), {0, 0, 0}, 1);
  EXPECT_EQ(UF_MODL_ask_face_data(a, &type, p, d, box, &r, &rd, &nd), sim::kWrongType);
  EXPECT_EQ(w().misuses, 0);
}

TEST_F(Misuse, PartAndObjectQueries) {
  // A cylinder with its base at (1, 2, 3), radius 2.5 and height 4. The axis is given with length
  // 2 on purpose, to show that the host normalises it.
  tag_t face = sim::add_face("F9", {1, 2, 3}, {0, 0, 2}, 2.5, 4);
  int type = 0, sub = -1;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(face, &type, &sub), 0);
  EXPECT_EQ(type, UF_cylinder_type);
  char name[UF_OBJ_NAME_BUFSIZE];
  ASSERT_EQ(UF_OBJ_ask_name(face, name), 0);
  EXPECT_STREQ(name, "F9");
  tag_t unnamed = sim::add_object("", UF_solid_type);
  EXPECT_EQ(UF_OBJ_ask_name(unnamed, name), sim::kNoName);
  double p[3], d[3], box[6], r, rd;
  int ft, nd;
  ASSERT_EQ(UF_MODL_ask_face_data(face, &ft, p, d, box, &r, &rd, &nd), 0);
  EXPECT_EQ(ft, 16);
  EXPECT_EQ(p[2], 3);
  EXPECT_EQ(d[2], 1) << "the axis comes back unit length";
  EXPECT_EQ(r, 2.5);
  EXPECT_EQ(box[2], 3);
  // The height runs along the unit axis, so the top is 3 + 4 = 7. With the axis left at length 2
  // it would be 3 + 8 = 11.
  EXPECT_EQ(box[5], 7);
  // Across the axis the box reaches one radius out from the base point: 1 - 2.5 = -1.5.
  EXPECT_EQ(box[0], 1 - 2.5);
  EXPECT_EQ(UF_PART_ask_display_part(), w().part_tag);
  // With no part the query answers 0 even though the session is still open.
  w().has_part = false;
  EXPECT_EQ(UF_PART_ask_display_part(), 0u);
}

namespace {

// Texts a host cannot read as code page 932, each with the fault it has.
const struct BadText {
  // The text handed to each operation in turn.
  const char *text;
  const char *why;  // what the Misuse event says
} kBadTexts[] = {
    {"ab\x94", "lead byte 0x94 at byte 2 ends the text"},
    {"\x83\x20", "lead byte 0x83 at byte 0 is followed by 0x20"},
    {"\x88\x7F", "lead byte 0x88 at byte 0 is followed by 0x7F"},
    {"x\x80", "byte 1 (0x80) is no character"},
    {"\xA0", "byte 0 (0xA0) is no character"},
    {"\xFD", "byte 0 (0xFD) is no character"},
};

// Well formed: ASCII, the ideographic space, half-width katakana, kanji, a
// lead byte with the lowest and the highest trail byte.
const char *const kGoodTexts[] = {"A ~", "\x81\x40", "\xB1\xDF", "\x94\xD4\x8D\x86",
                                  "\x81\x40\xFC\xFC"};

}  // namespace

TEST_F(Misuse, EveryTextHandedToTheHostMustBeWellFormedCodePage932) {
  ASSERT_EQ(UF_UI_open_listing_window(), 0);
  // Shared by the note and the point dialog, whose lambdas capture it by reference; it must
  // outlive the ops table.
  double origin[3] = {0, 0, 0};
  // Each operation given one text, and whether it acted (the user saw it,
  // the part or the logs got it).
  struct Op {
    const char *name;
    std::function<int(const char *)> call;
    // Gives a running count, not a yes or no. Events, logs and marks pile up over the whole test,
    // so callers compare the count before and after one call.
    std::function<size_t()> acted;
  } ops[] = {
      {"uc1601", [](const char *t) { return uc1601(t, 1); },
       [] { return events(sim::Event::What::MessageBox).size(); }},
      {"UF_UI_set_status", [](const char *t) { return UF_UI_set_status(t); },
       [] { return events(sim::Event::What::Status).size(); }},
      {"UF_print_syslog", [](const char *t) { return UF_print_syslog(t, 0); },
       [] { return w().syslog.size(); }},
      {"UF_UI_write_listing_window", [](const char *t) { return UF_UI_write_listing_window(t); },
       [] { return w().listing.size(); }},
      {"UF_UNDO_set_mark",
       [](const char *t) {
         UF_UNDO_mark_id_t id;
         return UF_UNDO_set_mark(UF_UNDO_visible, t, &id);
       },
       [] { return w().marks.size(); }},
      {"UF_DRF_create_note",
       [&](const char *t) {
         char lines[1][MAX_LINE_BUFSIZE];
         // The note takes fixed-size lines, so the text is first copied into one; snprintf keeps
         // it terminated within that size.
         std::snprintf(lines[0], sizeof lines[0], "%s", t);
         tag_t n;
         return UF_DRF_create_note(1, lines, origin, 0, &n);
       },
       [] { return sim::made_objects().size(); }},
      {"uc1616",
       [&](const char *t) {
         int mode[2] = {0, 0};
         return uc1616(t, mode, 0, origin);
       },
       [] { return events(sim::Event::What::DialogShown).size(); }},
      {"UF_UI_select_with_class_dialog",
       [](const char *t) {
         int response, count;
         // Starts as null so that the UF_free below is harmless when the text is refused and no
         // array is handed out.
         tag_t *objects = nullptr;
         const int status = UF_UI_select_with_class_dialog(
             "cue", t, UF_UI_SEL_SCOPE_WORK_PART, nullptr, nullptr, &response, &count, &objects);
         UF_free(objects);
         return status;
       },
       [] { return events(sim::Event::What::DialogShown).size(); }},
      {"uc1608",
       [](const char *t) {
         char labels[1][UF_UI_MENU_LABEL_SIZE];
         // Labels are fixed-size arrays as well. The title stays plain ASCII, so a refusal can
         // only be due to the label.
         std::snprintf(labels[0], sizeof labels[0], "%s", t);
         int ints[1] = {0}, types[1] = {0};
         double reals[1] = {0};
         return uc1608("title", labels, 1, ints, reals, types);
       },
       [] { return events(sim::Event::What::DialogShown).size(); }},
  };
  for (const Op &op : ops) {
    for (const BadText &bad : kBadTexts) {
      // Both counts are taken afresh for each text, since earlier operations and texts have
      // already raised them.
      const size_t before = op.acted();
      const int misuses = w().misuses;
      EXPECT_EQ(op.call(bad.text), sim::kBadArgument) << op.name << " " << bad.why;
      EXPECT_EQ(op.acted(), before) << op.name << " acted on a text with " << bad.why;
      // Stops the test here on failure, because the lines below read the last event as the misuse
      // this call has just recorded.
      ASSERT_EQ(w().misuses, misuses + 1) << op.name << " " << bad.why;
      const sim::Event &e = w().events.back();
      EXPECT_EQ(e.op, op.name);
      // A search, not an equality test, so the event may carry more words around the fault.
      EXPECT_NE(e.text.find(bad.why), std::string::npos) << e.text;
    }
    for (const char *good : kGoodTexts) {
      const int misuses = w().misuses;
      const size_t before = op.acted();
      // The status is ignored because success differs by operation: the message box answers 1, and
      // the dialogs meet an empty script. What matters is that the count of effects grows without
      // new misuse.
      op.call(good);
      EXPECT_EQ(w().misuses, misuses) << op.name << " refused a well-formed text";
      EXPECT_GT(op.acted(), before) << op.name;
    }
  }
}

TEST_F(Misuse, TextsLongerThanTheHostKeepsAreRefused) {
  sim::ViewData v;
  v.scale = 0.25;
  // The longest view name, 30 bytes: 14 letters and 8 full-width characters.
  std::string longest(14, 'V');
  for (int k = 0; k < 8; ++k) longest += "\x88\x9F";
  ASSERT_EQ(longest.size(), size_t{UF_OBJ_NAME_LEN});
  sim::add_view(longest, v);
  double ref[3], scale = 0, m[9];
  EXPECT_EQ(uc6442(longest.c_str(), ref, &scale), 0);
  // Reading back 0.25 instead of the initial 0 shows that the full-length name found its view and
  // was not cut short.
  EXPECT_EQ(scale, 0.25);
  EXPECT_EQ(uc6433(longest.c_str(), m), 0);
  // One byte past the limit, 31 in place of 30. The name is refused as a bad argument by both view
  // queries.
  const std::string longer = longest + "V";
  EXPECT_EQ(uc6442(longer.c_str(), ref, &scale), sim::kBadArgument);
  EXPECT_EQ(uc6433(longer.c_str(), m), sim::kBadArgument);
  EXPECT_EQ(w().misuses, 2);

  // Exactly the longest message the host takes; adding one more letter below tips it over the
  // limit.
  const std::string message(UF_UI_MAX_STRING_LEN, 'm');
  EXPECT_EQ(uc1601(message.c_str(), 1), 1);
  EXPECT_EQ(UF_UI_set_status(message.c_str()), 0);
  EXPECT_EQ(w().misuses, 2);
  EXPECT_EQ(uc1601((message + "m").c_str(), 1), sim::kBadArgument);
  EXPECT_EQ(UF_UI_set_status((message + "m").c_str()), sim::kBadArgument);
  EXPECT_EQ(w().misuses, 4);
  // The refused longer text did not replace the status line, which still shows the last accepted
  // one.
  EXPECT_EQ(w().status_line, message);
}
