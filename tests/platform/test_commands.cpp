/*
 * Tests the two guards that keep an exception from ending Vorn. TCommandRunner runs commands and
 * reports each failure through the prompt, or on standard error after SetSessionEnding(true).
 * TGuardedApplication catches what escapes an event handler and hands its text to the reporter
 * given to SetReporter, or writes it to standard error when there is none. TFailingObject throws
 * on every user event, so the test can check that later events are still delivered.
 */
#include "Fakes.h"
#include "platform/UCommandRunner.h"
#include "platform/UGuardedApplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(CommandRunner, AFailureIsReportedOnceAndTheRunnerGoesOn) {
    FakePrompt prompt;
    TCommandRunner runner(prompt);
    int ran = 0;
    // Run returns true when the command returns and false when it throws, and a failed command
    // does not stop later ones.
    EXPECT_TRUE(runner.Run([&] { ++ran; }));
    EXPECT_FALSE(runner.Run([] { throw std::runtime_error("Cannot create file /x/1.txt"); }));
    // A thrown value that is not a standard exception is reported as "Unknown error".
    EXPECT_FALSE(runner.Run([] { throw 42; }));
    EXPECT_TRUE(runner.Run([&] { ++ran; }));
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(prompt.Errors,
              (std::vector<std::string>{"Cannot create file /x/1.txt", "Unknown error"}));
    EXPECT_TRUE(prompt.Messages.empty());
}

TEST(CommandRunner, WhileTheSessionEndsFailuresGoToStandardError) {
    FakePrompt prompt;
    TCommandRunner runner(prompt);
    runner.SetSessionEnding(true);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(runner.Run([] { throw std::runtime_error("disk full"); }));
    // The text is prefixed with "Vorn: " and ends in a newline.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Vorn: disk full\n");
    EXPECT_TRUE(prompt.Errors.empty()) << "nobody is there to close a box at logout";
}

// An object whose every event handler fails, as a command that forgot its own guard would.
class TFailingObject : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("escaped " + std::to_string(++Failures));
        return QObject::event(event);
    }
    int Failures = 0;
};

TEST(GuardedApplication, AnErrorEscapingAnEventIsReportedAndTheLoopGoesOn) {
    int argc = 1;
    char name[] = "test_commands";
    char* argv[] = {name, nullptr};
    TGuardedApplication application(argc, argv);
    std::vector<std::string> reports;
    application.SetReporter([&reports](const std::string& text) { reports.push_back(text); });

    TFailingObject failing;
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    bool later = false;
    QObject context;
    // Queued after the two failing events, so setting later proves the loop went past both
    // failures.
    QMetaObject::invokeMethod(
        &context, [&later] { later = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(reports, (std::vector<std::string>{"escaped 1", "escaped 2"}));
    EXPECT_TRUE(later) << "the events after the failing ones are still delivered";

    // Without a reporter the error goes to standard error.
    application.SetReporter(nullptr);
    testing::internal::CaptureStderr();
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Vorn: escaped 3\n");
}

} // namespace
