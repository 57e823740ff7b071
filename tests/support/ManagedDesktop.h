#pragma once

namespace quorvane {

// One window manager (openbox) for the whole test program, started before the application object
// so that every window of its tests is managed from its first showing, and ended after it.
// A program that calls this has it; the first call must come from a test, not before main.
//
// Call it in a fixture's SetUp: the test is skipped when openbox is not installed and fails when
// it did not start or the platform is not X11; either way its body does not run.
void requireManagedDesktop();

} // namespace quorvane
