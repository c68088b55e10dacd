#pragma once

#include <functional>
#include <memory>

class QCoreApplication;

// The test run's one application object: `make` makes it when the first test asks, and it goes
// at the end of the test run, before the exit handlers.
void EnsureApplicationObject(
    const std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)>& make);
// Tests of sockets and timers need an application object without widgets.
void EnsureCoreApplication();

// Runs the event loop until `done` holds or `ms` pass; returns `done()`.
bool RunUntil(const std::function<bool()>& done, int ms = 5000);
// Runs the event loop for `ms`.
void RunFor(int ms);
