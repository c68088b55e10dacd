// Discovery where there is no Avahi daemon: the program goes on as before and says once why it
// finds no peers. Each case names its own system bus, so no test reaches a daemon of the machine.
#include "DiscoveryRun.h"
#include "Fakes.h"

#include <QProcess>

TEST(PeerDiscoveryOff, NoSystemBusIsSaidOnce) {
    EnsureCoreApplication();
    TempFolder folder;
    EnvironmentGuard environment({"DBUS_SYSTEM_BUS_ADDRESS"});
    EnvironmentGuard::Set("DBUS_SYSTEM_BUS_ADDRESS",
                          ("unix:path=" + folder.File("no-bus")).c_str());
    TLoggedDiscovery logged;
    logged.Discovery.Announce("anna@pc1:1784", 1784);
    RunUntil([] { return false; }, 200);
    logged.Discovery.Withdraw();
    logged.Discovery.Announce("anna@pc1:1785", 1785);
    RunUntil([] { return false; }, 200);
    EXPECT_EQ(logged.Count("Discovery is off: "), 1);
    ASSERT_EQ(logged.Log.size(), 1u);
    EXPECT_NE(logged.Log[0].find("Avahi"), std::string::npos) << logged.Log[0];
    EXPECT_FALSE(logged.Discovery.IsOn());
    EXPECT_TRUE(logged.Discovery.Peers().empty());
}

// A system bus of the test's own on which no Avahi daemon runs: the client waits for one, and
// says once that discovery is off until then.
TEST(PeerDiscoveryOff, BusWithoutDaemonIsSaidOnce) {
    EnsureCoreApplication();
    TempFolder folder;
    const std::string socket = folder.File("system-bus");
    WriteFixture(folder.File("bus.conf"),
                 "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                 "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>system</type><listen>unix:path=" +
                     socket +
                     "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                     "<allow user=\"*\"/><allow own=\"*\"/><allow send_destination=\"*\"/>"
                     "<allow receive_sender=\"*\"/></policy></busconfig>\n");
    QProcess bus;
    // The bus prints its address once it accepts connections; the socket file alone appears a
    // moment earlier, between bind and listen.
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
               QStringLiteral("--print-address"),
               QString::fromStdString("--config-file=" + folder.File("bus.conf"))});
    ASSERT_TRUE(bus.waitForStarted(5000)) << "dbus-daemon is part of the test packages";
    ASSERT_TRUE(RunUntil([&] { return bus.canReadLine(); }, 5000))
        << bus.readAllStandardError().toStdString();
    EnvironmentGuard environment({"DBUS_SYSTEM_BUS_ADDRESS"});
    EnvironmentGuard::Set("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + socket).c_str());
    {
        TLoggedDiscovery logged;
        logged.Discovery.Announce("anna@pc1:1784", 1784);
        EXPECT_TRUE(RunUntil([&] { return !logged.Log.empty(); }, 5000));
        logged.Discovery.Withdraw();
        logged.Discovery.Announce("anna@pc1:1784", 1784);
        RunUntil([] { return false; }, 300);
        ASSERT_EQ(logged.Log.size(), 1u);
        EXPECT_EQ(logged.Log[0], "Discovery is off: the Avahi daemon is not running; peers are "
                                 "found once it starts");
        EXPECT_FALSE(logged.Discovery.IsOn());
    }
    bus.terminate();
    bus.waitForFinished(5000);
}
