#pragma once

#include "panel/UfrmMain.h"
#include "session/UTNetworkService.h"
#include "session/UTNotesSession.h"

// The running program: the notes session, its network service and the control panel over
// them, made and connected here and started in the program's order.
class TVornApp {
public:
    explicit TVornApp(const TServices& services);

    // The start-up sequence. False when the program cannot run (no note store can be had);
    // the reason has been shown.
    bool Start();
    // The exit command: saves everything and ends the event loop; when saving fails the
    // program goes on, so the user may try again.
    void Exit();
    // The session ends or the program is told to stop: everything is saved, then it ends.
    void EndSession();
    // A second start asked for the running copy: the control panel, in front.
    void ShowPanel();

    TNotesSession& Session() { return Session_; }
    TNetworkService& Network() { return Network_; }
    TfrmMain& Main() { return Main_; }

private:
    TNotesSession Session_;
    TNetworkService Network_{Session_};
    TfrmMain Main_{Session_, Network_};
};
