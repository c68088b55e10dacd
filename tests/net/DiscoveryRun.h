#pragma once

#include "net/UPeerDiscovery.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// An application object for the discovery tests (Avahi's calls come through its event loop),
// ended after the last test.
inline void EnsureDiscoveryApplication() {
    struct End : ::testing::Environment {
        void TearDown() override { App().reset(); }
        static std::unique_ptr<QCoreApplication>& App() {
            static std::unique_ptr<QCoreApplication> app;
            return app;
        }
    };
    static ::testing::Environment* const end = ::testing::AddGlobalTestEnvironment(new End);
    (void)end;
    if (End::App())
        return;
    static int argc = 1;
    static char name[] = "test_discovery";
    static char* argv[] = {name, nullptr};
    End::App() = std::make_unique<QCoreApplication>(argc, argv);
}

// Runs the event loop until `done` holds or `ms` pass; returns `done()`.
inline bool RunUntil(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// A discovery with what it logged.
struct TLoggedDiscovery {
    TLoggedDiscovery() {
        QObject::connect(&Discovery, &TPeerDiscovery::LogLine,
                         [this](const std::string& line) { Log.push_back(line); });
    }
    int Count(const std::string& start) const {
        int count = 0;
        for (const std::string& line : Log)
            count += line.starts_with(start) ? 1 : 0;
        return count;
    }
    TPeerDiscovery Discovery;
    std::vector<std::string> Log;
};
