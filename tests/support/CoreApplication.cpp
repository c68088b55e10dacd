/*
 * Keeps the test run's single application object in a function-local static, built on first
 * request by the caller's factory and destroyed by a googletest global environment's TearDown, so
 * it ends after the last test but before static destructors run. RunUntil and RunFor pump the
 * event loop against a deadline.
 */
#include "CoreApplication.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<QCoreApplication>& Application() {
    static std::unique_ptr<QCoreApplication> app;
    return app;
}

class ApplicationEnd : public ::testing::Environment {
public:
    void TearDown() override { Application().reset(); }
};
[[maybe_unused]] ::testing::Environment* const kApplicationEnd =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnd);

} // namespace

void EnsureApplicationObject(
    const std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)>& make) {
    if (Application())
        return;
    // Static because the application object keeps argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "vorn_tests";
    static char* argv[] = {name, nullptr};
    Application() = make(argc, argv);
}

void EnsureCoreApplication() {
    EnsureApplicationObject(
        [](int& argc, char** argv) { return std::make_unique<QCoreApplication>(argc, argv); });
}

bool RunUntil(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

void RunFor(int ms) {
    RunUntil([] { return false; }, ms);
}
