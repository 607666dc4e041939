// Messages: the message box, the status line and the listing window.
#include "host/uf_ui.h"
#include "sim/gate.h"

using namespace sim;

extern "C" SIM_HOST int uc1601(const char *message, int mode) {
  return guarded(
      "uc1601", [&] { return trace_values(text_value(message), int_value(mode)); },
      [&]() -> int {
        if (int bad = check_text(message, UF_UI_MAX_STRING_LEN, "the message")) return bad;
        // The event needs a string even for a null message, so an empty one takes its place.
        event(Event::What::MessageBox, "uc1601", message ? message : "");
        return 1;  // the user pressed OK
      });
}

extern "C" SIM_HOST int UF_UI_set_status(const char *text) {
  return guarded(
      "UF_UI_set_status", [&] { return trace_values(text_value(text)); },
      [&]() -> int {
        // Null is refused here with its own code, before the text is checked or stored.
        if (!text) return kBadArgument;
        if (int bad = check_text(text, UF_UI_MAX_STRING_LEN, "the status text")) return bad;
        world().status_line = text;
        event(Event::What::Status, "UF_UI_set_status", text);
        return 0;
      });
}

extern "C" SIM_HOST int UF_UI_open_listing_window(void) {
  return guarded("UF_UI_open_listing_window", no_args, []() -> int {
    World &w = world();
    // A refusal leaves listing_open as it was. Opening a window that is already open succeeds
    // again and keeps the lines written so far.
    if (!w.listing_openable) return kListingUnavailable;
    w.listing_open = true;
    return 0;
  });
}

// Needs an earlier successful UF_UI_open_listing_window, which sets the listing_open flag tested
// here. A null text is reported as kBadArgument even when the window is closed.
extern "C" SIM_HOST int UF_UI_write_listing_window(const char *text) {
  return guarded(
      "UF_UI_write_listing_window", [&] { return trace_values(text_value(text)); },
      [&]() -> int {
        if (!text) return kBadArgument;
        World &w = world();
        if (!w.listing_open)
          return misuse("writing to the listing window before opening it", kListingNotOpen);
        // The text is checked before it is stored, so a rejected one adds neither a line to the
        // listing nor an event.
        if (int bad = check_text(text, 0, "the text")) return bad;
        w.listing.push_back(text);
        event(Event::What::Listing, "UF_UI_write_listing_window", text);
        return 0;
      });
}
