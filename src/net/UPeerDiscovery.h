#pragma once

#include "net/UDiscovery.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TAvahiPoll;
struct AvahiClient;
struct AvahiEntryGroup;
struct AvahiServiceBrowser;
struct AvahiServiceResolver;

// DNS-SD through the desktop's Avahi daemon (over the D-Bus system bus): announces this program
// while it listens and keeps the list of the other copies on the local network. Everything runs
// on the thread that made it, on its event loop.
//
// Without the daemon nothing else changes: the peer list stays empty and one log line says why.
// A daemon that starts later is found, and one that goes away is waited for again.
class TPeerDiscovery : public QObject {
    Q_OBJECT

public:
    explicit TPeerDiscovery(QObject* parent = nullptr);
    // Withdraws the announcement.
    ~TPeerDiscovery() override;

    // Announces `identity` (user@host:port) as listening on `port`, replacing an earlier
    // announcement, and looks for peers. The first call connects to the daemon.
    void Announce(const std::string& identity, uint16_t port);
    // No announcement any more; the peers are still looked for.
    void Withdraw();

    // The peers found, without this program.
    const std::vector<TDiscoveredPeer>& Peers() const { return List_.Peers(); }
    // Connected to a running daemon.
    bool IsOn() const;

Q_SIGNALS:
    void PeersChanged();
    void LogLine(const std::string& text);

private:
    // Avahi's callbacks, with Avahi's types; they hand over to the members below.
    friend struct TAvahiCallbacks;

    void Connect();
    void Disconnect();
    void OnClientState(AvahiClient* client, int state);
    void Register();
    void OnGroupState(AvahiEntryGroup* group, int state);
    void OnBrowse(int interface, int protocol, int event, const char* name, const char* domain,
                  int flags);
    void OnResolveFailed(const TServiceKey& key);
    // Says once, until discovery is on again, that it is off.
    void SayOff(const std::string& reason);
    void Changed(bool changed);

    std::unique_ptr<TAvahiPoll> Poll_;
    AvahiClient* Client_ = nullptr;
    AvahiEntryGroup* Group_ = nullptr;
    AvahiServiceBrowser* Browser_ = nullptr;
    std::map<TServiceKey, AvahiServiceResolver*> Resolvers_;
    TPeerList List_;
    std::string Identity_; // empty while nothing is announced
    uint16_t Port_ = 0;
    std::string ServiceName_; // the identity, or an alternative after a name collision
    bool OffSaid_ = false;
    bool InClientNew_ = false; // avahi_client_new is running and may call back
    int NewError_ = 0;         // a failure it called back with
};
