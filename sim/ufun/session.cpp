// Start and end of an API session, the displayed part, the system log and
// the host's fail messages.
#include <cstring>
#include <string>

#include "host/uf.h"
#include "sim/gate.h"
#include "sim/host_api.h"

namespace sim {

// Counts open API sessions and answers for the displayed part, the fail messages and the system
// log. UF_initialize raises init_count and UF_terminate lowers it; user_function_returned then
// reports as one misuse whatever is still open. Refused terminates are counted apart, so that a
// caller who did ask to close a session is not also blamed for leaving it open.
const char *builtin_fail_message(int status) {
  switch (status) {
    case kOk:
      return "No error";
    case kNotInitialized:
      return "The API is not initialized";
    case kBadTag:
      return "Invalid object tag";
    case kWrongType:
      return "The object is of the wrong type for this operation";
    case kBadArgument:
      return "Invalid argument";
    case kNoMark:
      return "No such undo mark";
    case kUnknownView:
      return "No view of that name";
    case kListingUnavailable:
      return "The listing window cannot be opened";
    case kListingNotOpen:
      return "The listing window is not open";
    case kDialogInCallback:
      return "A dialog cannot be opened from a selection callback";
    case kBadSelection:
      return "Invalid selection handle";
    case kNoName:
      return "The object has no name";
    case kUnknownCode:
      return "Unknown error code";
    case kBadFree:
      return "Memory not allocated by the host";
    case kInternal:
      return "Internal error in the host";
    default:
      return nullptr;
  }
}

void user_function_returned() {
  World &w = world();
  // A refused terminate leaves init_count up, hence the subtraction: two initializes and one
  // refused terminate give 2 - 1 = 1 session still to report.
  const int left = w.init_count - w.refused_terminates;
  if (left <= 0) return;
  ++w.misuses;
  event(Event::What::Misuse, "ufusr",
        "returned with " + std::to_string(left) + " API session" + (left == 1 ? "" : "s") +
            " still open: UF_initialize without its UF_terminate");
}

}  // namespace sim

using namespace sim;

extern "C" SIM_HOST int UF_initialize(void) {
  return guarded("UF_initialize", no_args, [] {
    ++world().init_count;
    return 0;
  });
}

extern "C" SIM_HOST int UF_terminate(void) {
  World &w = world();
  // Read before guarded, whose body lowers the count. A terminate with no session open must not
  // count as refused, or it would hide a later session left open.
  const bool open = w.init_count > 0;
  const int status = guarded("UF_terminate", no_args, [] {
    --world().init_count;
    return 0;
  });
  if (status != 0 && open) ++w.refused_terminates;
  return status;
}

// The result is a tag, not a status, so this call does its own enter and leave and stops
// exceptions itself; every failure comes back as NULL_TAG.
extern "C" SIM_HOST tag_t UF_PART_ask_display_part(void) {
  const size_t depth = open_depth();
  try {
    if (enter("UF_PART_ask_display_part", no_args())) return NULL_TAG;  // outside a session
    World &w = world();
    tag_t part = w.has_part ? w.part_tag : NULL_TAG;
    leave(static_cast<int>(part));
    return part;
  } catch (const std::bad_alloc &) {
    host_failed("UF_PART_ask_display_part", depth, "out of memory");
  } catch (...) {
    host_failed("UF_PART_ask_display_part", depth, "an exception of no known kind");
  }
  return NULL_TAG;
}

extern "C" SIM_HOST int UF_get_fail_message(int fail_code, char message[UF_UI_MAX_STRING_BUFSIZE]) {
  return guarded(
      "UF_get_fail_message", [&] { return trace_values(int_value(fail_code)); },
      [&]() -> int {
        if (!message) return kBadArgument;
        World &w = world();
        std::string text;
        int result = 0;
        // The world's own table comes first, so an entry there overrides the built-in message for
        // the same code.
        auto it = w.fail_messages.find(fail_code);
        if (it != w.fail_messages.end()) {
          text = it->second;
        } else if (const char *own = builtin_fail_message(fail_code)) {
          text = own;
        } else {
          // An unknown code still fills the caller's buffer; only the status tells it from a known
          // one.
          text = "Unknown error code " + std::to_string(fail_code);
          result = kUnknownCode;
        }
        // In this mode a text that fills the buffer or exceeds it is copied without a terminating
        // zero; one byte less and it takes the ordinary, terminated path.
        if (w.fail_messages_unterminated && text.size() >= UF_UI_MAX_STRING_BUFSIZE) {
          std::memcpy(message, text.data(), UF_UI_MAX_STRING_BUFSIZE);
          // The bounded copy supplies the terminator that message lacks here; text_value reads up
          // to a zero.
          trace_out(text_value(std::string(message, UF_UI_MAX_STRING_BUFSIZE).c_str()));
        } else {
          write_text(message, UF_UI_MAX_STRING_BUFSIZE, text);
          trace_out(text_value(message));
        }
        return result;
      });
}

extern "C" SIM_HOST int UF_print_syslog(const char *text, logical time_stamp) {
  return guarded(
      "UF_print_syslog", [&] { return trace_values(text_value(text), int_value(time_stamp)); },
      [&]() -> int {
        if (!text) return kBadArgument;
        // A limit of 0 means any length; only the encoding is checked, before the log is touched.
        if (int bad = check_text(text, 0, "the text")) return bad;
        world().syslog.push_back(text);
        event(Event::What::Syslog, "UF_print_syslog", text);
        return 0;
      });
}
