/*
 * Pairs a peer discovery with every line it logs, in order, so a test can wait for a message and
 * count how often it came.
 */
#pragma once

#include "CoreApplication.h"
#include "net/UPeerDiscovery.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A discovery with what it logged.
struct TLoggedDiscovery {
    TLoggedDiscovery() {
        QObject::connect(&Discovery, &TPeerDiscovery::LogLine,
                         [this](const std::string& line) { Log.push_back(line); });
    }
    // Matches by opening words only, so messages that end with a name or a port are counted
    // together.
    int Count(const std::string& start) const {
        int count = 0;
        for (const std::string& line : Log)
            count += line.starts_with(start) ? 1 : 0;
        return count;
    }
    TPeerDiscovery Discovery;
    std::vector<std::string> Log;
};
