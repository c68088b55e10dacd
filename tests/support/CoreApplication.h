#pragma once

#include <functional>

// Tests of sockets and timers need an application object without widgets. EnsureCoreApplication
// makes one when the first test asks, and it goes at the end of the test run.
void EnsureCoreApplication();

// Runs the event loop until `done` holds or `ms` pass; returns `done()`.
bool RunUntil(const std::function<bool()>& done, int ms = 5000);
// Runs the event loop for `ms`.
void RunFor(int ms);
