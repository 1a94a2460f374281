// Cases that share the screen with other test programs must not use what every program
// on it sees: real input (keys, clicks, pointer moves through the window system), which
// goes to whichever window is in front, and the screen's pixels, which any other window
// changes. Such a case runs with no other case: it is listed in SERIAL_TEST_CASES (or its
// program in SERIAL_TEST_PROGRAMS) in tests/CMakeLists.txt. ctest tells each case whether
// it runs alone (TEST_RUNS_ALONE); a case that uses the shared screen while others run
// beside it fails at once, naming the list.
#pragma once

// Fails the running case once when ctest runs it beside other cases; `what` says what the
// case used. Run by hand (no TEST_RUNS_ALONE), a case may use what it likes.
void RequireTheCaseRunsAlone(const char* what);
