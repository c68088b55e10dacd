/*
 * Tests the discovery helpers. DiscoveryTxt builds the announced TXT strings, and
 * DiscoveryIdentity reads an identity back only when it is a well-formed user@host:port with no
 * control bytes. DiscoveryServiceName cuts that identity to a 63-byte label without splitting a
 * UTF-8 character. SendAddress and PeerLabel turn a found peer into text that ParseAddress reads
 * back. TPeerList gathers Resolved and Removed events keyed by service and shows one entry per
 * identity, sorted without regard to letter case, with this program's own identity hidden; each of
 * its mutators reports whether the shown list changed.
 */
#include "net/UDiscovery.h"
#include "net/UNetworkUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

TEST(DiscoveryTxt, AnnouncedStringsReadBack) {
    // The port argument becomes its own port= string, while the identity goes unchanged into id=,
    // so the two ports need not agree.
    const std::vector<std::string> txt = DiscoveryTxt("anna@mypc:1784", 1784);
    EXPECT_EQ(txt, (std::vector<std::string>{"txtvers=1", "id=anna@mypc:1784", "port=1784"}));
    EXPECT_EQ(DiscoveryIdentity(txt), "anna@mypc:1784");
}

TEST(DiscoveryTxt, IdentityFromStrings) {
    // Each row gives TXT strings and the identity expected back, where std::nullopt means
    // rejection. The key matches in any case, and the first id= string counts while a bare "id"
    // flag is skipped. The identity needs exactly user, host and a port from 1 to 65535, with no
    // CR, LF, ESC, C1 control or NUL byte. The NUL row passes length 18 so the embedded NUL and
    // the trailing x stay in the string.
    const struct {
        const char* Name;
        std::vector<std::string> Txt;
        std::optional<std::string> Identity;
    } rows[] = {
        {"order does not matter", {"port=1", "id=bob@pc2:1784", "txtvers=1"}, "bob@pc2:1784"},
        {"key in capitals", {"ID=bob@pc2:1784"}, "bob@pc2:1784"},
        {"the first id counts", {"id=bob@pc2:1784", "id=eve@pc9:25"}, "bob@pc2:1784"},
        {"8-bit user", {"id=安娜@我的电脑:1784"}, "安娜@我的电脑:1784"},
        {"a flag named id is no identity", {"id", "id=bob@pc2:1784"}, "bob@pc2:1784"},
        {"no strings", {}, std::nullopt},
        {"no id", {"txtvers=1", "port=1784"}, std::nullopt},
        {"empty id", {"id="}, std::nullopt},
        {"no user", {"id=pc2:1784"}, std::nullopt},
        {"port not a number", {"id=bob@pc2:http"}, std::nullopt},
        {"port out of range", {"id=bob@pc2:70000"}, std::nullopt},
        {"port zero", {"id=bob@pc2:0"}, std::nullopt},
        {"too many parts", {"id=bob@pc2:1784:9"}, std::nullopt},
        {"line break", {"id=bob@pc2:1784\r\nX"}, std::nullopt},
        {"escape sequence", {"id=\x1b[31mbob@pc2:1784"}, std::nullopt},
        {"C1 control", {"id=bob\xc2\x9b@pc2:1784"}, std::nullopt},
        {"NUL inside", {std::string("id=bob@pc2:1784\0x", 18)}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(DiscoveryIdentity(row.Txt), row.Identity);
    }
}

TEST(DiscoveryTxt, ServiceNameFitsInALabel) {
    const std::string a63(63, 'a');
    // With 60 ASCII bytes, the first three-byte character ends exactly at byte 63 and stays, while
    // the second would end at 66 and is dropped whole.
    const struct {
        const char* Name;
        std::string Identity;
        std::string Expected;
    } rows[] = {
        {"short", "anna@mypc:1784", "anna@mypc:1784"},
        {"exactly 63 bytes", a63, a63},
        {"one byte over", a63 + "b", a63},
        // 62 ASCII bytes, then a three-byte character that would end at byte 65.
        {"no broken character", std::string(62, 'a') + "电脑", std::string(62, 'a')},
        {"character ends at 63", std::string(60, 'a') + "电脑", std::string(60, 'a') + "电"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(DiscoveryServiceName(row.Identity), row.Expected);
        // The size bound is checked for every row on its own, apart from the expected text.
        EXPECT_LE(DiscoveryServiceName(row.Identity).size(), 63u);
    }
}

TEST(DiscoveredPeer, SendAddressReachesWhereItWasFound) {
    // Each row pairs a peer (identity, host it was found at, resolved port) with the address to
    // send to and the label to show. The send address keeps the identity's user but takes host and
    // port from the resolution. In these rows the label names the port only where it differs from
    // the identity's port: 2000 against 1784 is shown, 1784 against 1784 is not.
    const struct {
        TDiscoveredPeer Peer;
        std::string Address;
        std::string Label;
    } rows[] = {
        {{"bob@pc2:1784", "192.0.2.7", 1784},
         "bob@192.0.2.7:1784",
         "bob@pc2:1784 (found at 192.0.2.7)"},
        {{"bob@pc2:1784", "127.0.0.1", 2000},
         "bob@127.0.0.1:2000",
         "bob@pc2:1784 (found at 127.0.0.1:2000)"},
        {{"安娜@电脑:56784", "10.0.0.3", 56784},
         "安娜@10.0.0.3:56784",
         "安娜@电脑:56784 (found at 10.0.0.3)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Peer.Identity);
        EXPECT_EQ(SendAddress(row.Peer), row.Address);
        EXPECT_EQ(PeerLabel(row.Peer), row.Label);
        // The send command parses it back to the peer's user, address and port.
        const TNetworkAddress parsed = ParseAddress(SendAddress(row.Peer));
        EXPECT_EQ(parsed.User, ParseAddress(row.Peer.Identity).User);
        EXPECT_EQ(parsed.Host, row.Peer.Host);
        EXPECT_EQ(parsed.Port, row.Peer.Port);
    }
}

namespace {

// Fields are interface, protocol, name and domain; rows vary the interface to model one service
// seen through two interfaces.
TServiceKey Key(const std::string& name, int interface = 1, int protocol = 0) {
    return {interface, protocol, name, "local"};
}

// The TXT port= value is always 1 here; the port that Resolved receives is the one shown, so the
// TXT port plays no part in display.
std::vector<std::string> Txt(const std::string& identity) {
    return DiscoveryTxt(identity, 1);
}

// Flattens the shown peers as "identity host:port" in list order, so one comparison checks order,
// chosen address and port together.
std::vector<std::string> Identities(const TPeerList& list) {
    std::vector<std::string> out;
    for (const TDiscoveredPeer& peer : list.Peers())
        out.push_back(peer.Identity + " " + peer.Host + ":" + std::to_string(peer.Port));
    return out;
}

} // namespace

TEST(PeerList, WhatIsShown) {
    using Steps = std::function<void(TPeerList&)>;
    const struct {
        const char* Name;
        Steps Act;
        std::vector<std::string> Shown;
    } rows[] = {
        {"found peers in identity order, letter case aside",
         [](TPeerList& l) {
             // Resolved in reverse order; sorting ignores letter case, so "Bob" lands between
             // "anna" and "carl" rather than before both.
             l.Resolved(Key("x"), Txt("carl@pc3:3"), "192.0.2.3", 3);
             l.Resolved(Key("y"), Txt("Bob@pc2:2"), "192.0.2.2", 2);
             l.Resolved(Key("z"), Txt("anna@pc1:1"), "192.0.2.1", 1);
         },
         {"anna@pc1:1 192.0.2.1:1", "Bob@pc2:2 192.0.2.2:2", "carl@pc3:3 192.0.2.3:3"}},
        {"the resolved port is the one sent to",
         [](TPeerList& l) { l.Resolved(Key("x"), DiscoveryTxt("bob@pc2:2", 9), "192.0.2.2", 2); },
         {"bob@pc2:2 192.0.2.2:2"}},
        {"own identity left out, in any letter case",
         [](TPeerList& l) {
             // Set before resolution and in other letters, the own identity still hides the
             // matching peer.
             l.SetOwnIdentity("Anna@PC1:1");
             l.Resolved(Key("x"), Txt("anna@pc1:1"), "192.0.2.1", 1);
             l.Resolved(Key("y"), Txt("bob@pc2:2"), "192.0.2.2", 2);
         },
         {"bob@pc2:2 192.0.2.2:2"}},
        {"own identity left out when it is set later",
         [](TPeerList& l) {
             l.Resolved(Key("x"), Txt("anna@pc1:1"), "192.0.2.1", 1);
             // Setting the own identity after the peer was resolved takes the shown entry away.
             l.SetOwnIdentity("anna@pc1:1");
         },
         {}},
        {"a former own identity is a peer again once this program names another",
         [](TPeerList& l) {
             l.SetOwnIdentity("anna@pc1:1");
             l.Resolved(Key("x"), Txt("anna@pc1:1"), "192.0.2.1", 1);
             // Naming another own identity shows the earlier one again, so hidden resolutions must
             // be kept rather than dropped.
             l.SetOwnIdentity("anna@pc1:5");
         },
         {"anna@pc1:1 192.0.2.1:1"}},
        {"one entry per identity; loopback only when nothing else reaches it",
         [](TPeerList& l) {
             // One identity reached through two keys gives one entry, and the non-loopback address
             // wins; the other identity has only loopback, so loopback is shown for it.
             l.Resolved(Key("a", 1), Txt("bob@pc2:2"), "127.0.0.1", 2);
             l.Resolved(Key("a", 2), Txt("bob@pc2:2"), "192.0.2.2", 2);
             l.Resolved(Key("b", 1), Txt("carl@pc3:3"), "127.0.0.1", 3);
         },
         {"bob@pc2:2 192.0.2.2:2", "carl@pc3:3 127.0.0.1:3"}},
        {"the other address takes over when one goes",
         [](TPeerList& l) {
             l.Resolved(Key("a", 1), Txt("bob@pc2:2"), "127.0.0.1", 2);
             l.Resolved(Key("a", 2), Txt("bob@pc2:2"), "192.0.2.2", 2);
             // Removing the key that supplied the shown address falls back to the other key's
             // loopback resolution, which is why every key's result is kept.
             l.Removed(Key("a", 2));
         },
         {"bob@pc2:2 127.0.0.1:2"}},
        {"a service resolved again replaces what it said",
         [](TPeerList& l) {
             l.Resolved(Key("x"), Txt("bob@pc2:2"), "192.0.2.2", 2);
             // The same key resolved again replaces its earlier identity, host and port instead of
             // adding a second entry.
             l.Resolved(Key("x"), Txt("bob@pc2:7"), "192.0.2.9", 7);
         },
         {"bob@pc2:7 192.0.2.9:7"}},
        {"a service that turns bad goes",
         [](TPeerList& l) {
             l.Resolved(Key("x"), Txt("bob@pc2:2"), "192.0.2.2", 2);
             // Strings with no valid id make the key's earlier entry go.
             l.Resolved(Key("x"), {"txtvers=1"}, "192.0.2.2", 2);
         },
         {}},
        {"addresses the parser would not take back",
         [](TPeerList& l) {
             // Each host or port here could not come back through ParseAddress: an IPv6 literal
             // holds colons, a host can be empty or hold a blank or a line break, and a port can
             // be 0 or above 65535. None of these is shown.
             l.Resolved(Key("a"), Txt("a@p:1"), "fe80::1", 1);
             l.Resolved(Key("b"), Txt("b@p:1"), "", 1);
             l.Resolved(Key("c"), Txt("c@p:1"), "192.0.2.1 x", 1);
             l.Resolved(Key("d"), Txt("d@p:1"), "192.0.2.1", 0);
             l.Resolved(Key("e"), Txt("e@p:1"), "192.0.2.1", 65536);
             l.Resolved(Key("f"), Txt("f@p:1"), "192.0.2.1\n", 1);
         },
         {}},
        {"removed and cleared",
         [](TPeerList& l) {
             l.Resolved(Key("x"), Txt("bob@pc2:2"), "192.0.2.2", 2);
             l.Resolved(Key("y"), Txt("carl@pc3:3"), "192.0.2.3", 3);
             l.Removed(Key("x"));
             // Removing a key never resolved changes nothing and must not fail.
             l.Removed(Key("never seen"));
         },
         {"carl@pc3:3 192.0.2.3:3"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // A fresh list for each row keeps the rows independent of one another.
        TPeerList list;
        row.Act(list);
        EXPECT_EQ(Identities(list), row.Shown);
    }
}

TEST(PeerList, SaysWhenTheShownListChanged) {
    // Each mutator returns true only when Peers() would now give a different list.
    TPeerList list;
    EXPECT_TRUE(list.Resolved(Key("x"), Txt("bob@pc2:2"), "192.0.2.2", 2));
    EXPECT_FALSE(list.Resolved(Key("x"), Txt("bob@pc2:2"), "192.0.2.2", 2)) << "the same again";
    // A second interface giving the same host and port adds nothing to what is shown.
    EXPECT_FALSE(list.Resolved(Key("x", 2), Txt("bob@pc2:2"), "192.0.2.2", 2))
        << "a second interface with the same address";
    // The second key still supplies the same entry, so removing the first changes nothing shown.
    EXPECT_FALSE(list.Removed(Key("x"))) << "still shown through the other interface";
    EXPECT_TRUE(list.Resolved(Key("own"), Txt("me@pc1:1"), "192.0.2.1", 1));
    // The peer was shown, so hiding it is a change; repeating the same identity is not.
    EXPECT_TRUE(list.SetOwnIdentity("me@pc1:1")) << "this program's own: hidden";
    EXPECT_FALSE(list.SetOwnIdentity("me@pc1:1"));
    // An empty own identity means none, so the hidden peer is shown again.
    EXPECT_TRUE(list.SetOwnIdentity({})) << "no longer this program: shown";
    EXPECT_TRUE(list.Clear());
    // Clearing an already empty list reports no change.
    EXPECT_FALSE(list.Clear());
    EXPECT_TRUE(list.Peers().empty());
}
