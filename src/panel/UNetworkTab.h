#pragma once

#include <QWidget>

class TNetworkService;
class TNotesSession;

// The network tab: the user name and port to listen on, listening and stopping, and what
// happens when a note arrives.
class TNetworkTab : public QWidget {
    Q_OBJECT

public:
    TNetworkTab(TNotesSession& session, TNetworkService& network);
};
