// Under valgrind memcheck a whole test program runs in one process, so an
// error or a leak has to be tied to the case that made it: after each case
// the leaks it added are looked for, and the case fails if memcheck found
// anything during it. Outside valgrind this does nothing.
#include <gtest/gtest.h>

#if defined(__has_include)
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define QUORNE_HAVE_MEMCHECK 1
#endif
#endif

#if defined(QUORNE_HAVE_MEMCHECK)
namespace {

unsigned long memcheck_errors() { return VALGRIND_COUNT_ERRORS; }

// Fails the case that just ended when memcheck reported an error while it
// ran, or a leak at its end; valgrind's own report above names the place.
class MemcheckPerCase : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo &) override { errors_before_ = memcheck_errors(); }

  void OnTestEnd(const testing::TestInfo &) override {
    VALGRIND_DO_ADDED_LEAK_CHECK;
    const unsigned long found = memcheck_errors() - errors_before_;
    if (found != 0)
      ADD_FAILURE() << "valgrind memcheck reported " << found
                    << " error(s) or leak(s) during this case (its report is above)";
  }

  unsigned long errors_before_ = 0;
};

// Appended after the result printer: GoogleTest sends the end of a case to
// its listeners last first, so the printer's verdict on the case already
// counts memcheck's findings.
bool install() {
  if (!RUNNING_ON_VALGRIND) return false;
  testing::UnitTest::GetInstance()->listeners().Append(new MemcheckPerCase);
  return true;
}

const bool installed = install();

}  // namespace
#endif
