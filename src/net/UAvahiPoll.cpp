/*
 * Fills avahi's AvahiPoll table with functions backed by Qt: each watch gets a read and a write
 * QSocketNotifier, each timeout a single-shot precise QTimer, all parented to the poll's Owner
 * object, and their signals call the avahi callbacks from the event loop. A watch or timeout may
 * be freed inside its own callback: WatchFree marks the flag DispatchWatch set up, and notifiers
 * and timers are disabled, disconnected and deleted later instead of at once.
 */
#include "net/UAvahiPoll.h"

#include <avahi-common/timeval.h>

#include <QSocketNotifier>
#include <QTimer>

// The types avahi-common declares and leaves to each main loop to define.
struct AvahiWatch {
    TAvahiPoll* Poll;
    int Fd;
    AvahiWatchCallback Callback;
    void* Userdata;
    QSocketNotifier* Read = nullptr;
    QSocketNotifier* Write = nullptr;
    AvahiWatchEvent Dispatching{}; // the event being handled, for watch_get_events
    bool* Freed = nullptr;         // set while the callback runs
};

struct AvahiTimeout {
    QTimer* Timer;
    AvahiTimeoutCallback Callback;
    void* Userdata;
};

namespace {

TAvahiPoll& PollOf(const AvahiPoll* api) {
    // The constructor stores the poll in the table's userdata.
    return *static_cast<TAvahiPoll*>(api->userdata);
}

void DispatchWatch(AvahiWatch* w, AvahiWatchEvent event) {
    // freed lives on this stack frame; WatchFree sets it through w->Freed, so after the callback w
    // is touched only if it still exists.
    bool freed = false;
    w->Freed = &freed;
    w->Dispatching = event;
    w->Callback(w, w->Fd, event, w->Userdata);
    // The callback may have freed the watch.
    if (!freed) {
        w->Dispatching = AvahiWatchEvent{};
        w->Freed = nullptr;
    }
}

void SetWatchEvents(AvahiWatch* w, AvahiWatchEvent events) {
    // A notifier for an event avahi did not ask for is disabled, so a watch with no events stays
    // quiet.
    w->Read->setEnabled((events & AVAHI_WATCH_IN) != 0);
    w->Write->setEnabled((events & AVAHI_WATCH_OUT) != 0);
}

AvahiWatch* WatchNew(const AvahiPoll* api, int fd, AvahiWatchEvent events,
                     AvahiWatchCallback callback, void* userdata) {
    TAvahiPoll& poll = PollOf(api);
    auto* w = new AvahiWatch{&poll, fd, callback, userdata};
    w->Read = new QSocketNotifier(fd, QSocketNotifier::Read, &poll.Owner());
    w->Write = new QSocketNotifier(fd, QSocketNotifier::Write, &poll.Owner());
    // The notifier itself is the context object, so deleting it drops the connection too.
    QObject::connect(w->Read, &QSocketNotifier::activated, w->Read,
                     [w] { DispatchWatch(w, AVAHI_WATCH_IN); });
    QObject::connect(w->Write, &QSocketNotifier::activated, w->Write,
                     [w] { DispatchWatch(w, AVAHI_WATCH_OUT); });
    SetWatchEvents(w, events);
    return w;
}

AvahiWatchEvent WatchGetEvents(AvahiWatch* w) {
    // Outside a callback this is the empty event set.
    return w->Dispatching;
}

void WatchFree(AvahiWatch* w) {
    if (w->Freed != nullptr)
        *w->Freed = true;
    // Either notifier may be the one whose signal is running now.
    for (QSocketNotifier* notifier : {w->Read, w->Write}) {
        notifier->setEnabled(false);
        // Disconnecting before deleteLater keeps a later activation from reaching the deleted
        // watch through the lambda.
        QObject::disconnect(notifier, nullptr, nullptr, nullptr);
        notifier->deleteLater();
    }
    delete w;
}

void TimeoutUpdate(AvahiTimeout* t, const struct timeval* tv) {
    if (tv == nullptr) {
        t->Timer->stop();
        return;
    }
    // avahi_age is how long ago the time was: negative for a time to come.
    const AvahiUsec left = -avahi_age(tv);
    // Rounded up to whole milliseconds so the timer never fires early: 2500 µs ahead gives 3 ms; a
    // time already past fires at 0.
    t->Timer->start(left > 0 ? static_cast<int>((left + 999) / 1000) : 0);
}

AvahiTimeout* TimeoutNew(const AvahiPoll* api, const struct timeval* tv,
                         AvahiTimeoutCallback callback, void* userdata) {
    auto* timer = new QTimer(&PollOf(api).Owner());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    auto* t = new AvahiTimeout{timer, callback, userdata};
    // The lambda holds t; TimeoutFree disconnects the timer before deleting t.
    QObject::connect(timer, &QTimer::timeout, timer, [t] { t->Callback(t, t->Userdata); });
    TimeoutUpdate(t, tv);
    return t;
}

void TimeoutFree(AvahiTimeout* t) {
    t->Timer->stop();
    QObject::disconnect(t->Timer, nullptr, nullptr, nullptr);
    t->Timer->deleteLater();
    delete t;
}

} // namespace

TAvahiPoll::TAvahiPoll() {
    Api_.userdata = this;
    Api_.watch_new = WatchNew;
    Api_.watch_update = SetWatchEvents;
    Api_.watch_get_events = WatchGetEvents;
    Api_.watch_free = WatchFree;
    Api_.timeout_new = TimeoutNew;
    Api_.timeout_update = TimeoutUpdate;
    Api_.timeout_free = TimeoutFree;
}

// Notifiers and timers not yet freed go with Owner_.
TAvahiPoll::~TAvahiPoll() = default;
