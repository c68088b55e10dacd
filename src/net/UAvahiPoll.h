#pragma once

#include <avahi-common/watch.h>

#include <QObject>

// Avahi's main loop interface on Qt's event loop: socket notifiers for the watches, single-shot
// timers for the timeouts, everything on the thread that made it. Avahi's objects call back from
// the event loop like any other Qt object, so they need no lock and no thread of their own.
// Free every Avahi client made on it before the poll.
class TAvahiPoll {
public:
    TAvahiPoll();
    ~TAvahiPoll();
    TAvahiPoll(const TAvahiPoll&) = delete;
    TAvahiPoll& operator=(const TAvahiPoll&) = delete;

    const AvahiPoll* Api() const { return &Api_; }
    // Parent of the notifiers and timers: the ones freed while their signal runs are deleted
    // later, and at the latest with the poll.
    QObject& Owner() { return Owner_; }

private:
    AvahiPoll Api_{};
    QObject Owner_;
};
