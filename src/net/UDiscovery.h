#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Finding peers on the local network with DNS-SD: what a listening program announces and how
// the answers become the list of peers the send dialog offers. The Avahi side is
// net/UPeerDiscovery.h; everything here is plain data.

// The DNS-SD service type every listening copy announces.
inline constexpr const char* DiscoveryServiceType = "_vorn._tcp";

// The TXT strings of an announcement: "txtvers=1", "id=<identity>" and "port=<port>".
std::vector<std::string> DiscoveryTxt(const std::string& identity, uint16_t port);
// The identity in announced TXT strings: the "id" value when it is a user@host:port address
// without control characters; nothing otherwise. Keys compare without regard to ASCII letter case,
// the first "id" counts, and strings without "=" are flags that say nothing.
std::optional<std::string> DiscoveryIdentity(const std::vector<std::string>& txt);
// The service name for an identity: DNS-SD names hold at most 63 bytes, so a longer identity is
// cut there, never inside a UTF-8 sequence. The full identity travels in the TXT strings.
std::string DiscoveryServiceName(const std::string& identity);

// One announced service as the browser names it; a service seen on two interfaces or over two
// protocols is two of these.
struct TServiceKey {
    int Interface = 0;
    int Protocol = 0;
    std::string Name;
    std::string Domain;
    auto operator<=>(const TServiceKey&) const = default;
};

// A copy of the program found on the network: who it says it is and where it answers.
struct TDiscoveredPeer {
    std::string Identity; // user@host:port as the peer names itself
    std::string Host;     // a numeric address that reaches it
    int32_t Port = 0;
    bool operator==(const TDiscoveredPeer&) const = default;
};

// The address a note for `peer` goes to: the identity's user at the address it was found at,
// so the peer's own computer name need not resolve here.
std::string SendAddress(const TDiscoveredPeer& peer);
// What the send dialog shows for `peer`: its identity, and where it was found.
std::string PeerLabel(const TDiscoveredPeer& peer);

// The peers found so far. Each resolved service is kept under its key; the list shows one entry
// per identity (ASCII letter case aside), in identity order, leaving out this program's own. When a
// copy is seen at several addresses (a peer on this computer is seen on the loopback interface
// too), an address other than a loopback one is preferred.
class TPeerList {
public:
    // The identity this program announces; its own service is never a peer. Empty while it does
    // not listen. True when the shown list changed.
    bool SetOwnIdentity(const std::string& identity);
    // A service resolved (again) to `host`:`port` with the TXT strings `txt`. A service whose TXT
    // names no identity, or whose address the address parser would not take (an IPv6 address, a
    // port out of 1..65535) is dropped. True when the shown list changed.
    bool Resolved(const TServiceKey& key, const std::vector<std::string>& txt,
                  const std::string& host, int32_t port);
    // A service went away. True when the shown list changed.
    bool Removed(const TServiceKey& key);
    // Every service went away (the daemon did). True when the shown list changed.
    bool Clear();
    const std::vector<TDiscoveredPeer>& Peers() const { return Shown_; }

private:
    bool Update();

    std::map<TServiceKey, TDiscoveredPeer> Services_;
    std::string Own_;
    std::vector<TDiscoveredPeer> Shown_;
};
