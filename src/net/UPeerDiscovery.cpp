/*
 * Announces this program on the local network through the Avahi daemon and collects the copies it
 * finds into a TPeerList, emitting PeersChanged when the shown list changes and LogLine for what
 * the user should know. Avahi's C callbacks reach the object through TAvahiCallbacks. Announce
 * connects a client or registers again; once the client runs, a browser is made and the service
 * registered. Each newly browsed service gets a resolver kept under its TServiceKey, and
 * resolutions, removals and failures go to List_. When the daemon fails, the client and everything
 * under it are dropped and, if the daemon merely went away, a new client waits for it.
 */
#include "net/UPeerDiscovery.h"

#include "net/UAvahiPoll.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

#include <QMetaObject>

namespace {

QString ErrorText(int error) {
    return QString::fromUtf8(avahi_strerror(error));
}

} // namespace

// Static trampolines: each casts the user-data pointer back to the TPeerDiscovery that registered
// the callback.
struct TAvahiCallbacks {
    static void Client(AvahiClient* client, AvahiClientState state, void* self) {
        static_cast<TPeerDiscovery*>(self)->OnClientState(client, state);
    }

    static void Group(AvahiEntryGroup* group, AvahiEntryGroupState state, void* self) {
        static_cast<TPeerDiscovery*>(self)->OnGroupState(group, state);
    }

    static void Browse(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
                       AvahiBrowserEvent event, const char* name, const char*, const char* domain,
                       AvahiLookupResultFlags flags, void* self) {
        static_cast<TPeerDiscovery*>(self)->OnBrowse(interface, protocol, event, name, domain,
                                                     flags);
    }

    static void Resolve(AvahiServiceResolver*, AvahiIfIndex interface, AvahiProtocol protocol,
                        AvahiResolverEvent event, const char* name, const char*, const char* domain,
                        const char*, const AvahiAddress* address, uint16_t port,
                        AvahiStringList* txt, AvahiLookupResultFlags, void* self) {
        auto* discovery = static_cast<TPeerDiscovery*>(self);
        // A null name or domain becomes empty, so a key can always be built.
        const TServiceKey key{interface, protocol, name != nullptr ? name : "",
                              domain != nullptr ? domain : ""};
        // A failed resolution, or one without an address, is handled like the service going away.
        if (event != AVAHI_RESOLVER_FOUND || address == nullptr) {
            discovery->OnResolveFailed(key);
            return;
        }
        char host[AVAHI_ADDRESS_STR_MAX] = {};
        avahi_address_snprint(host, sizeof host, address);
        std::vector<std::string> strings;
        // Each TXT string is copied by its stored size rather than up to a NUL.
        for (AvahiStringList* item = txt; item != nullptr; item = avahi_string_list_get_next(item))
            strings.emplace_back(reinterpret_cast<const char*>(avahi_string_list_get_text(item)),
                                 avahi_string_list_get_size(item));
        // The resolver is not freed after its first answer, so the same key can be resolved again
        // with a new address or TXT, and Resolved takes the repeat.
        discovery->Changed(discovery->List_.Resolved(key, strings, host, port));
    }
};

TPeerDiscovery::TPeerDiscovery(QObject* parent)
    : QObject(parent), Poll_(std::make_unique<TAvahiPoll>()) {}

TPeerDiscovery::~TPeerDiscovery() {
    // The daemon drops the client's announcement with the client.
    if (Client_ != nullptr)
        avahi_client_free(Client_);
}

bool TPeerDiscovery::IsOn() const {
    return Client_ != nullptr && avahi_client_get_state(Client_) == AVAHI_CLIENT_S_RUNNING;
}

// The own identity goes to the list first, so the program never shows itself. Without a client
// Connect is tried and registration follows from the running callback; with one, Register runs now
// and does nothing until the client runs.
void TPeerDiscovery::Announce(const std::string& identity, uint16_t port) {
    Identity_ = identity;
    Port_ = port;
    ServiceName_ = DiscoveryServiceName(identity);
    Changed(List_.SetOwnIdentity(identity));
    if (Client_ == nullptr)
        Connect();
    else
        Register();
}

// Resetting the group takes the announcement back while the client and browser stay, so peers are
// still found.
void TPeerDiscovery::Withdraw() {
    Identity_.clear();
    Changed(List_.SetOwnIdentity({}));
    if (Group_ != nullptr)
        avahi_entry_group_reset(Group_);
}

// avahi_client_new reports its state through OnClientState before returning; InClientNew_ lets
// that callback run while Client_ is still null, and NewError_ catches a failure reported there.
void TPeerDiscovery::Connect() {
    int error = 0;
    InClientNew_ = true;
    NewError_ = 0;
    // Without NO_FAIL a daemon that is not running yet would never be found.
    AvahiClient* client =
        avahi_client_new(Poll_->Api(), AVAHI_CLIENT_NO_FAIL, TAvahiCallbacks::Client, this, &error);
    InClientNew_ = false;
    if (client == nullptr) {
        Client_ = nullptr;
        SayOff(tr("the Avahi daemon cannot be reached over the D-Bus system bus (%1)")
                   .arg(ErrorText(error))
                   .toStdString());
        return;
    }
    Client_ = client;
    // A failure reported during creation leaves a client that is freed at once.
    if (NewError_ != 0) {
        SayOff(tr("the Avahi daemon refused the connection (%1)")
                   .arg(ErrorText(NewError_))
                   .toStdString());
        Disconnect();
    }
}

// Only the client is freed; the other handles are just forgotten. Clearing the list makes the
// dialog drop every peer.
void TPeerDiscovery::Disconnect() {
    if (Client_ != nullptr)
        avahi_client_free(Client_); // with its group, browser and resolvers
    Client_ = nullptr;
    Group_ = nullptr;
    Browser_ = nullptr;
    Resolvers_.clear();
    Changed(List_.Clear());
}

void TPeerDiscovery::OnClientState(AvahiClient* client, int state) {
    // avahi_client_new calls back before it returns.
    if (Client_ == nullptr && !InClientNew_)
        return;
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        // During creation Client_ is not assigned yet; setting it here lets IsOn in Register see
        // the running client.
        Client_ = client;
        // The on line is logged when there is no browser yet (a new client) or after an off line,
        // not on every return to running.
        if (OffSaid_ || Browser_ == nullptr)
            Q_EMIT LogLine(
                tr("Discovery is on: looking for peers on the local network").toStdString());
        OffSaid_ = false;
        // One browser per client; a repeated running state keeps the existing one.
        if (Browser_ == nullptr) {
            Browser_ = avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                 DiscoveryServiceType, nullptr, AvahiLookupFlags(0),
                                                 TAvahiCallbacks::Browse, this);
            if (Browser_ == nullptr)
                Q_EMIT LogLine(tr("Discovery cannot look for peers: %1")
                                   .arg(ErrorText(avahi_client_errno(client)))
                                   .toStdString());
        }
        Register();
        break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        // The daemon renames its host; announcements wait until it runs again.
        if (Group_ != nullptr)
            avahi_entry_group_reset(Group_);
        break;
    // With NO_FAIL the client waits in this state for a daemon that is not there yet.
    case AVAHI_CLIENT_CONNECTING:
        SayOff(tr("the Avahi daemon is not running; peers are found once it starts").toStdString());
        break;
    case AVAHI_CLIENT_FAILURE: {
        const int error = avahi_client_errno(client);
        // Inside avahi_client_new the error is only recorded; Connect reports it and frees the
        // client once creation has returned.
        if (InClientNew_) {
            NewError_ = error != 0 ? error : AVAHI_ERR_FAILURE;
            return;
        }
        const bool gone = error == AVAHI_ERR_DISCONNECTED;
        SayOff(gone ? tr("the Avahi daemon stopped; peers are found again once it is back")
                          .toStdString()
                    : tr("the Avahi daemon failed (%1)").arg(ErrorText(error)).toStdString());
        // Not inside the client's own callback: the client is freed and, when the daemon went
        // away, made anew to wait for it.
        QMetaObject::invokeMethod(
            this,
            [this, gone] {
                Disconnect();
                if (gone)
                    Connect();
            },
            Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
}

void TPeerDiscovery::Register() {
    // Nothing is announced without an identity or before the client runs; the running callback
    // calls this again.
    if (Identity_.empty() || !IsOn())
        return;
    if (Group_ == nullptr) {
        Group_ = avahi_entry_group_new(Client_, TAvahiCallbacks::Group, this);
        if (Group_ == nullptr) {
            Q_EMIT LogLine(tr("Discovery cannot announce this program: %1")
                               .arg(ErrorText(avahi_client_errno(Client_)))
                               .toStdString());
            return;
        }
    }
    // The group is made once and reused; resetting it first lets a repeated Register replace the
    // earlier service with the current name and port.
    avahi_entry_group_reset(Group_);
    // A name taken on this computer fails at once; one taken elsewhere on the network comes as
    // a collision of the group later.
    for (int attempt = 0; attempt < 20; ++attempt) {
        AvahiStringList* txt = nullptr;
        for (const std::string& entry : DiscoveryTxt(Identity_, Port_))
            txt = avahi_string_list_add(txt, entry.c_str());
        // avahi_string_list_add puts each new string in front, so reversing restores
        // DiscoveryTxt's order.
        txt = avahi_string_list_reverse(txt);
        int error = avahi_entry_group_add_service_strlst(
            Group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), ServiceName_.c_str(),
            DiscoveryServiceType, nullptr, nullptr, Port_, txt);
        avahi_string_list_free(txt);
        // A collision on this computer takes Avahi's alternative name and tries again, at most 20
        // attempts in all.
        if (error == AVAHI_ERR_COLLISION) {
            char* other = avahi_alternative_service_name(ServiceName_.c_str());
            ServiceName_ = other;
            avahi_free(other);
            continue;
        }
        // The commit runs only after the add succeeded; an error from either is logged once.
        if (error >= 0)
            error = avahi_entry_group_commit(Group_);
        if (error < 0)
            Q_EMIT LogLine(tr("Discovery cannot announce this program: %1")
                               .arg(ErrorText(error))
                               .toStdString());
        return;
    }
}

void TPeerDiscovery::OnGroupState(AvahiEntryGroup* group, int state) {
    // The group's state callback can come during avahi_entry_group_new, before Group_ is set, so a
    // null Group_ lets it through; any other group is ignored.
    if (group != Group_ && Group_ != nullptr)
        return;
    switch (state) {
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
        Q_EMIT LogLine(tr("Announced on the local network as %1")
                           .arg(QString::fromStdString(ServiceName_))
                           .toStdString());
        break;
    case AVAHI_ENTRY_GROUP_COLLISION: {
        // A collision found elsewhere on the network renames the service and announces it again.
        char* other = avahi_alternative_service_name(ServiceName_.c_str());
        ServiceName_ = other;
        avahi_free(other);
        Register();
        break;
    }
    case AVAHI_ENTRY_GROUP_FAILURE:
        Q_EMIT LogLine(tr("Discovery cannot announce this program: %1")
                           .arg(ErrorText(avahi_client_errno(avahi_entry_group_get_client(group))))
                           .toStdString());
        break;
    default:
        break;
    }
}

void TPeerDiscovery::OnBrowse(int interface, int protocol, int event, const char* name,
                              const char* domain, int flags) {
    const TServiceKey key{interface, protocol, name != nullptr ? name : "",
                          domain != nullptr ? domain : ""};
    switch (event) {
    case AVAHI_BROWSER_NEW: {
        // This program's own announcement, seen through its own client.
        if ((flags & AVAHI_LOOKUP_RESULT_OUR_OWN) != 0 || Resolvers_.contains(key))
            return;
        // An IPv4 address: the address parser takes no IPv6 one.
        AvahiServiceResolver* resolver = avahi_service_resolver_new(
            Client_, interface, protocol, name, DiscoveryServiceType, domain, AVAHI_PROTO_INET,
            AvahiLookupFlags(0), TAvahiCallbacks::Resolve, this);
        // If no resolver can be made, nothing is recorded and a later NEW for the key tries again.
        if (resolver != nullptr)
            Resolvers_[key] = resolver;
        break;
    }
    case AVAHI_BROWSER_REMOVE: {
        const auto found = Resolvers_.find(key);
        if (found != Resolvers_.end()) {
            avahi_service_resolver_free(found->second);
            Resolvers_.erase(found);
        }
        Changed(List_.Removed(key));
        break;
    }
    case AVAHI_BROWSER_FAILURE:
        Q_EMIT LogLine(tr("Discovery cannot look for peers: %1")
                           .arg(ErrorText(avahi_client_errno(Client_)))
                           .toStdString());
        break;
    default:
        break;
    }
}

void TPeerDiscovery::OnResolveFailed(const TServiceKey& key) {
    // A peer that does not answer, or has no IPv4 address: not offered until it is seen anew.
    const auto found = Resolvers_.find(key);
    if (found != Resolvers_.end()) {
        avahi_service_resolver_free(found->second);
        Resolvers_.erase(found);
    }
    Changed(List_.Removed(key));
}

void TPeerDiscovery::SayOff(const std::string& reason) {
    // OffSaid_ keeps the off line from repeating until a running client clears it.
    if (OffSaid_)
        return;
    OffSaid_ = true;
    Q_EMIT LogLine(tr("Discovery is off: %1").arg(QString::fromStdString(reason)).toStdString());
}

void TPeerDiscovery::Changed(bool changed) {
    if (changed)
        Q_EMIT PeersChanged();
}
