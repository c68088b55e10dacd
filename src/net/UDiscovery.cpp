/*
 * Turns DNS-SD service data into a list of peers. DiscoveryTxt builds the TXT records a service
 * announces and DiscoveryIdentity checks the "id" record of one that was found. TPeerList keeps
 * resolved services by key; every change to them or to the own identity reruns Update, which
 * rebuilds the shown list and reports whether it differs from the previous one.
 */
#include "net/UDiscovery.h"

#include "net/UNetworkUtil.h"
#include "platform/ULanguage.h"
#include "storage/UConvert.h"

#include <algorithm>

namespace {

// A DNS label, and so a service instance name, holds at most 63 bytes.
constexpr size_t MaxServiceNameBytes = 63;

bool IsLoopbackHost(std::string_view host) {
    // Only the 127.x.x.x form counts as loopback.
    return host.starts_with("127.");
}

// A host part the address parser takes back unchanged: no separator of its own, no space.
bool IsPlainHost(std::string_view host) {
    return !host.empty() && host.find_first_of("@:\"' ") == std::string_view::npos &&
           !HasControlCharacters(host);
}

} // namespace

std::vector<std::string> DiscoveryTxt(const std::string& identity, uint16_t port) {
    // For example "user@host:2525" and 2525 give "txtvers=1", "id=user@host:2525" and "port=2525".
    return {"txtvers=1", "id=" + identity, "port=" + std::to_string(port)};
}

std::optional<std::string> DiscoveryIdentity(const std::vector<std::string>& txt) {
    for (const std::string& entry : txt) {
        const size_t equals = entry.find('=');
        // The key is matched without regard to case; the first "id" entry decides, and a bad one
        // rejects the record instead of trying a later one.
        if (equals == std::string::npos || !SameTextAscii(entry.substr(0, equals), "id"))
            continue;
        std::string identity = entry.substr(equals + 1);
        const TNetworkAddress address = ParseAddress(identity);
        // Accepted only with an '@', a normalised parse and a port in 1 .. 65535.
        if (HasControlCharacters(identity) || identity.find('@') == std::string::npos ||
            address.Normalized.empty() || address.Port <= 0 || address.Port > 65535)
            return std::nullopt;
        return identity;
    }
    return std::nullopt;
}

std::string DiscoveryServiceName(const std::string& identity) {
    if (identity.size() <= MaxServiceNameBytes)
        return identity;
    // Cutting at 63 could split a UTF-8 sequence: if byte 63 continues a character that starts at
    // byte 62, end backs up to 62 and that character is dropped whole.
    size_t end = MaxServiceNameBytes;
    // Back over continuation bytes to the start of the sequence that does not fit.
    while (end > 0 && (static_cast<unsigned char>(identity[end]) & 0xC0) == 0x80)
        --end;
    return identity.substr(0, end);
}

std::string SendAddress(const TDiscoveredPeer& peer) {
    // The user part comes from the identity; host and port come from where the service was found.
    return ParseAddress(peer.Identity).User + "@" + peer.Host + ":" + std::to_string(peer.Port);
}

std::string PeerLabel(const TDiscoveredPeer& peer) {
    // The identity names the port it listens on; the address says where it was found.
    const TNetworkAddress named = ParseAddress(peer.Identity);
    const std::string where =
        named.Port == peer.Port ? peer.Host : peer.Host + ":" + std::to_string(peer.Port);
    return FormatText(Translate("TPeerList", "%1 (found at %2)"), {peer.Identity, where});
}

bool TPeerList::SetOwnIdentity(const std::string& identity) {
    Own_ = identity;
    return Update();
}

bool TPeerList::Resolved(const TServiceKey& key, const std::vector<std::string>& txt,
                         const std::string& host, int32_t port) {
    const std::optional<std::string> identity = DiscoveryIdentity(txt);
    // A service failing these checks is dropped, so an earlier resolution of the same key does not
    // stay shown.
    if (!identity || !IsPlainHost(host) || port <= 0 || port > 65535) {
        Services_.erase(key);
        return Update();
    }
    Services_[key] = TDiscoveredPeer{*identity, host, port};
    return Update();
}

bool TPeerList::Removed(const TServiceKey& key) {
    Services_.erase(key);
    return Update();
}

bool TPeerList::Clear() {
    Services_.clear();
    return Update();
}

bool TPeerList::Update() {
    std::vector<TDiscoveredPeer> shown;
    for (const auto& service : Services_) {
        // Not a structured binding: clang 14 cannot capture one in the lambda below.
        const TDiscoveredPeer& peer = service.second;
        // Hides this program's own announcement.
        if (!Own_.empty() && SameTextAscii(peer.Identity, Own_))
            continue;
        const auto same =
            std::find_if(shown.begin(), shown.end(), [&](const TDiscoveredPeer& other) {
                return SameTextAscii(other.Identity, peer.Identity);
            });
        // Each identity is shown once; a non-loopback host replaces a loopback one, otherwise the
        // first met stays.
        if (same == shown.end())
            shown.push_back(peer);
        else if (IsLoopbackHost(same->Host) && !IsLoopbackHost(peer.Host))
            *same = peer;
    }
    // Stable, so entries whose identities differ only in case keep the order they were met in.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const TDiscoveredPeer& a, const TDiscoveredPeer& b) {
                         return LowerCaseAscii(a.Identity) < LowerCaseAscii(b.Identity);
                     });
    // True only when the shown list differs from the previous one.
    if (shown == Shown_)
        return false;
    Shown_ = std::move(shown);
    return true;
}
