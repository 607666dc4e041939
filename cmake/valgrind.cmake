# Every test program runs under valgrind memcheck; any error it finds makes
# the test fail (--error-exitcode). scripts/valgrind-run lets GoogleTest's
# listing of the cases run plainly, so discovery stays quick.
find_program(QUORNE_VALGRIND_PROGRAM valgrind REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/valgrind-run)
