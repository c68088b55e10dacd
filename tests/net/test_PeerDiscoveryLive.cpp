// Discovery against a real Avahi daemon: tests/e2e/with_avahi.sh starts one on a private system
// bus in a network namespace where the loopback interface is the only one, so every peer is
// found at 127.0.0.1.
#include "DiscoveryRun.h"

namespace {

// Each wait allows fifteen seconds before the test gives up on a peer appearing or going.
constexpr int kWaitMs = 15000;

// Each peer as "identity host:port", in the order Peers gives them.
std::vector<std::string> Shown(const TPeerDiscovery& discovery) {
    std::vector<std::string> out;
    for (const TDiscoveredPeer& peer : discovery.Peers())
        out.push_back(peer.Identity + " " + peer.Host + ":" + std::to_string(peer.Port));
    return out;
}

// An exact list: a missing peer, an extra one or a different order all fail it.
bool Shows(const TPeerDiscovery& discovery, const std::vector<std::string>& expected) {
    return Shown(discovery) == expected;
}

} // namespace

TEST(PeerDiscoveryLive, TwoCopiesFindEachOtherButNotThemselves) {
    EnsureCoreApplication();
    TLoggedDiscovery anna;
    TLoggedDiscovery bob;
    anna.Discovery.Announce("anna@pc1:40001", 40001);
    bob.Discovery.Announce("bob@pc2:40002", 40002);
    // Being exact, the list also fails if a copy shows its own announcement beside the other's.
    EXPECT_TRUE(RunUntil(
        [&] {
            return Shows(anna.Discovery, {"bob@pc2:40002 127.0.0.1:40002"}) &&
                   Shows(bob.Discovery, {"anna@pc1:40001 127.0.0.1:40001"});
        },
        kWaitMs));
    // Checked again after the wait so that a failure prints the lists as they are.
    EXPECT_EQ(Shown(anna.Discovery), (std::vector<std::string>{"bob@pc2:40002 127.0.0.1:40002"}));
    EXPECT_EQ(Shown(bob.Discovery), (std::vector<std::string>{"anna@pc1:40001 127.0.0.1:40001"}));
    EXPECT_TRUE(anna.Discovery.IsOn());
    // The announcement is logged once; the log says discovery came on once and never went off.
    EXPECT_TRUE(
        RunUntil([&] { return anna.Count("Announced on the local network as ") == 1; }, kWaitMs));
    EXPECT_EQ(anna.Count("Discovery is on"), 1);
    EXPECT_EQ(anna.Count("Discovery is off"), 0);

    // Stopping withdraws the announcement; listening on another port announces the new identity.
    int changes = 0;
    // Connected only now, so only the changes caused by bob leaving are counted.
    QObject::connect(&anna.Discovery, &TPeerDiscovery::PeersChanged, [&] { ++changes; });
    bob.Discovery.Withdraw();
    EXPECT_TRUE(RunUntil([&] { return anna.Discovery.Peers().empty(); }, kWaitMs));
    EXPECT_GE(changes, 1);
    // A new identity and port must replace the old entry, not join it: the list must hold this one
    // entry alone.
    bob.Discovery.Announce("bob@pc2:40003", 40003);
    EXPECT_TRUE(
        RunUntil([&] { return Shows(anna.Discovery, {"bob@pc2:40003 127.0.0.1:40003"}); }, kWaitMs))
        << ::testing::PrintToString(Shown(anna.Discovery));
}

TEST(PeerDiscoveryLive, AnEndedCopyGoes) {
    EnsureCoreApplication();
    TLoggedDiscovery anna;
    anna.Discovery.Announce("anna@pc1:40011", 40011);
    {
        // Carl never calls Withdraw; leaving this scope destroys his discovery, and anna must drop
        // him all the same.
        TLoggedDiscovery carl;
        carl.Discovery.Announce("carl@pc3:40013", 40013);
        EXPECT_TRUE(RunUntil(
            [&] { return Shows(anna.Discovery, {"carl@pc3:40013 127.0.0.1:40013"}); }, kWaitMs));
    }
    EXPECT_TRUE(RunUntil([&] { return anna.Discovery.Peers().empty(); }, kWaitMs))
        << ::testing::PrintToString(Shown(anna.Discovery));
}

// Service names hold 63 bytes: two identities alike in those collide, and the second is announced
// under another name. Both are found with their whole identities.
TEST(PeerDiscoveryLive, CollidingServiceNamesAreBothFound) {
    EnsureCoreApplication();
    // Seventy 'x' bytes make both identities begin with the same 63 bytes, so both ask for the
    // same service name.
    const std::string user(70, 'x');
    TLoggedDiscovery first;
    TLoggedDiscovery second;
    TLoggedDiscovery looking;
    first.Discovery.Announce(user + "@pc1:40021", 40021);
    // The first copy must hold the name before the second asks for it, so that the second is the
    // one that collides.
    EXPECT_TRUE(RunUntil([&] { return first.Count("Announced") == 1; }, kWaitMs));
    second.Discovery.Announce(user + "@pc1:40022", 40022);
    // A third copy looks for both, since a copy never lists itself.
    looking.Discovery.Announce("looking@pc9:40029", 40029);
    const std::vector<std::string> both = {user + "@pc1:40021 127.0.0.1:40021",
                                           user + "@pc1:40022 127.0.0.1:40022"};
    EXPECT_TRUE(RunUntil([&] { return Shows(looking.Discovery, both); }, kWaitMs))
        << ::testing::PrintToString(Shown(looking.Discovery))
        << ::testing::PrintToString(second.Log);
    // ASSERT, because the checks below read the second copy's last log line.
    ASSERT_TRUE(RunUntil([&] { return second.Count("Announced") == 1; }, kWaitMs));
    // The first copy's name is its identity cut to 63 bytes, here all 'x'.
    EXPECT_EQ(first.Log.back(), "Announced on the local network as " + user.substr(0, 63));
    EXPECT_NE(second.Log.back(), first.Log.back()) << "the second took another name";
}
