/*
 * Tests of the Network tab, of received notes, of sending and of the outbox, with real TCP on this
 * computer. NetRun wraps one started program whose fake Prompt records messages, questions and
 * errors and gives queued answers. Receive runs the queue timer's tick by hand and turns the event
 * loop until the work is done. SendRun starts two programs in one process, a sender and a
 * listening peer, and answers the send dialog through the panel's send view. OutboxRun stops the
 * peer first, so notes wait in the outbox. The tests then drive retries with the panel's buttons
 * and move the outbox's replaceable Now clock to test the time limits.
 */
#include "PanelRun.h"
#include "net/UNetworkUtil.h"
#include "net/UOutbox.h"
#include "net/Udm.h"
#include "note/UNoteBody.h"
#include "panel/UfrmSend.h"
#include "platform/USystem.h"
#include "storage/UFileUtil.h"
#include "storage/UNoteFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A started program that listens as its network tab says.
struct NetRun : Panel {
    explicit NetRun(const std::string& user = "tester", const std::string& port = "0")
        : Panel("[Strings]\r\nsIdentity=" + user + "\r\nsPort=" + port + "\r\n") {}

    // These members are set after the Panel base has started, so Main() and Network() already
    // exist at this point.
    TfrmMain& main = Main();
    Tdm& dm = Network().dm();

    // Listening holds only when all four controls agree: Listen and both fields disabled, Stop
    // enabled.
    bool Listening() const {
        return !Child<QPushButton>(*Main_, "btnListen")->isEnabled() &&
               !Child<QLineEdit>(*Main_, "edtIdentity")->isEnabled() &&
               !Child<QLineEdit>(*Main_, "edtPort")->isEnabled() &&
               Child<QPushButton>(*Main_, "btnStop")->isEnabled();
    }
    // The Log tab without what discovery says of itself (the tests have no Avahi daemon).
    std::string Log() const {
        std::string log;
        for (const QString& line :
             Child<QPlainTextEdit>(*Main_, "memLog")->toPlainText().split(u'\n'))
            if (!line.startsWith(QStringLiteral("Discovery is ")))
                log += (log.empty() ? "" : "\n") + line.toStdString();
        return log;
    }
    std::string FullLog() const {
        return Child<QPlainTextEdit>(*Main_, "memLog")->toPlainText().toStdString();
    }
    // A message as a peer's server thread would queue it.
    void Queue(const std::vector<std::string>& lines) {
        ASSERT_TRUE(dm.ReceiveQueue.EnqueueMessage(lines));
    }
    TfrmNote* LastNote() const {
        return Session_->Notes().empty() ? nullptr : Session_->Notes().back();
    }
    // The receive timer's tick, and the slices it leaves for later turns of the event loop.
    void Receive() {
        Network().timQueueTimer();
        const QDeadlineTimer deadline(30000);
        while (Network().IsReceiving() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

// The first line a client reads from a port on this computer.
std::string GreetingOn(uint16_t port) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return "no connection";
    const QDeadlineTimer deadline(5000);
    while (!socket.canReadLine() && !deadline.hasExpired())
        socket.waitForReadyRead(100);
    return socket.readLine().toStdString();
}

TEST(Listen, RefusalsChangeNothing) {
    const struct {
        const char* user;
        const char* port;
        const char* message;
    } rows[] = {
        {"", "56784", "Please enter a username"},    {"   ", "56784", "Please enter a username"},
        {"tester", "65536", "Invalid Port number!"}, {"tester", "-1", "Invalid Port number!"},
        {"tester", "port", "Invalid Port number!"},  {"tester", "", "Invalid Port number!"},
    };
    NetRun run;
    ASSERT_TRUE(run.started);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "'" << row.user << "' '" << row.port << "'");
        run.Prompt.Messages.clear();
        run.Find<QLineEdit>("edtIdentity")->setText(QString::fromLatin1(row.user));
        run.Find<QLineEdit>("edtPort")->setText(QString::fromLatin1(row.port));
        run.Find<QPushButton>("btnListen")->click();
        EXPECT_EQ(run.Prompt.Messages, std::vector<std::string>{row.message});
        EXPECT_FALSE(run.Listening());
        EXPECT_TRUE(run.Network().NetworkIdentity().empty());
        EXPECT_FALSE(run.dm.SMTPServer.IsActive());
    }
}

// Another socket in this process holds the port, so listening on it fails and the message names
// that port.
TEST(Listen, PortInUseIsReported) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    NetRun run("tester", std::to_string(taken.serverPort()));
    ASSERT_TRUE(run.started);
    run.Find<QPushButton>("btnListen")->click();
    EXPECT_EQ(run.Prompt.Messages, std::vector<std::string>{"Cannot Listen on Port " +
                                                            std::to_string(taken.serverPort())});
    EXPECT_FALSE(run.Listening());
    EXPECT_TRUE(run.Network().NetworkIdentity().empty());
}

// The identity is name@host:port, built from the port really bound rather than the 0 typed in the
// field, and the greeting carries the same identity.
TEST(Listen, IdentityAndGreetingWhileListeningThenStop) {
    NetRun run;
    ASSERT_TRUE(run.started);
    run.Find<QLineEdit>("edtIdentity")->setText(QStringLiteral(" anna")); // a leading blank stays
    run.Find<QPushButton>("btnListen")->click();
    ASSERT_TRUE(run.Prompt.Messages.empty()) << run.Prompt.Messages.front();
    ASSERT_TRUE(run.Listening());
    const uint16_t port = run.dm.SMTPServer.Port();
    ASSERT_NE(port, 0) << "port 0 asks the system for a free port";
    const std::string identity = " anna@" + HostName() + ":" + std::to_string(port);
    EXPECT_EQ(run.Network().NetworkIdentity(), identity) << "the port actually listened on";
    EXPECT_EQ(GreetingOn(port), "220 Welcome to Vorn v2.04b SMTP Server [" + identity + "]\r\n");

    run.Session().StoreSettings();
    EXPECT_TRUE(run.Session().Ini().GetBoolean("bNetworking"));

    run.Find<QPushButton>("btnStop")->click();
    EXPECT_FALSE(run.Listening());
    EXPECT_TRUE(run.Find<QPushButton>("btnListen")->isEnabled());
    EXPECT_TRUE(run.Network().NetworkIdentity().empty());
    EXPECT_FALSE(run.dm.SMTPServer.IsActive());
    EXPECT_EQ(GreetingOn(port), "no connection");
    EXPECT_TRUE(run.Prompt.Messages.empty());
}

// Without Avahi (the tests name a system bus that does not exist) listening works as ever and the
// Log tab says once that discovery is off, however often listening starts.
TEST(Listen, WithoutAvahiDiscoveryIsSaidOffOnce) {
    NetRun run;
    ASSERT_TRUE(run.started);
    for (int round = 0; round < 2; ++round) {
        run.Find<QPushButton>("btnListen")->click();
        ASSERT_TRUE(run.Listening());
        EXPECT_EQ(GreetingOn(run.dm.SMTPServer.Port()).substr(0, 4), "220 ");
        run.Find<QPushButton>("btnStop")->click();
        ASSERT_FALSE(run.Listening());
    }
    const std::string log = run.FullLog();
    EXPECT_EQ(log.rfind("Discovery is off: ", 0), 0u) << log;
    EXPECT_EQ(log.find("Discovery is off: ", 1), std::string::npos) << log;
    EXPECT_EQ(log.find('\n'), std::string::npos) << "nothing else: " << log;
    EXPECT_TRUE(run.Network().Discovery().Peers().empty());
    EXPECT_TRUE(run.Prompt.Messages.empty());
}

// The probe closes so the port is free but known. With bNetworking=1 the start alone listens and
// starts the queue timer with no click.
TEST(Listen, StartUpListensAgainWhenItWasOn) {
    QTcpServer probe; // a port that is free now
    ASSERT_TRUE(probe.listen(QHostAddress::Any, 0));
    const std::string port = std::to_string(probe.serverPort());
    probe.close();
    Panel run("[Strings]\r\nsIdentity=tester\r\nsPort=" + port +
              "\r\n[Booleans]\r\nbNetworking=1\r\n");
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.Network().dm().SMTPServer.IsActive());
    EXPECT_EQ(run.Network().NetworkIdentity(), "tester@" + HostName() + ":" + port);
    EXPECT_TRUE(Child<QTimer>(run.Network(), "timQueue")->isActive());
    EXPECT_EQ(Child<QTimer>(run.Network(), "timQueue")->interval(), 2000);
}

// ---- received notes ---------------------------------------------------------------------------

TEST(Receive, BringToFrontLeavesTheNoteNotTopmostAndTheSoundPlaysOncePerFlood) {
    NetRun run;
    ASSERT_TRUE(run.started);
    WriteFixture(run.Folder.File("ding.wav"), "RIFF");
    run.Find<QCheckBox>("chkBringToFront")->setChecked(true);
    run.Find<QCheckBox>("chkPlayWav1")->setChecked(true);
    run.Find<QLineEdit>("edtWAV1")->setText(QString::fromStdString(run.Folder.File("ding.wav")));
    run.Queue({"", "a"});
    run.Queue({"", "b"});
    run.Receive();
    EXPECT_FALSE(run.LastNote()->IsOnTop());
    EXPECT_FALSE(run.LastNote()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(run.Desktop.Played, std::vector<std::string>{run.Folder.File("ding.wav")});

    run.Receive(); // nothing arrived: no sound
    run.Find<QCheckBox>("chkPlayWav1")->setChecked(false);
    run.Queue({"", "c"});
    run.Receive();
    EXPECT_EQ(run.Desktop.Played.size(), 1u);

    // The test button plays the file whatever the checkbox says. When the fake player fails, one
    // message is shown.
    run.Find<QPushButton>("btnWav1")->click(); // the check button plays the file at once
    EXPECT_EQ(run.Desktop.Played.size(), 2u);
    run.Desktop.Succeeds = false;
    run.Find<QPushButton>("btnWav1")->click();
    EXPECT_EQ(run.Prompt.Messages.size(), 1u);
}

// Stopping does not empty the receive queue, so a message queued before Stop still becomes a note.
TEST(Receive, MessagesQueuedBeforeAStopStillBecomeNotes) {
    NetRun run;
    ASSERT_TRUE(run.started);
    run.Find<QPushButton>("btnListen")->click();
    ASSERT_TRUE(run.Listening());
    run.Queue({"", "late"});
    run.Find<QPushButton>("btnStop")->click();
    run.Receive();
    ASSERT_NE(run.LastNote(), nullptr);
    // Each queued line ends in "\r\n": "" and "late" give "\r\nlate\r\n".
    EXPECT_EQ(run.LastNote()->Text(), "\r\nlate\r\n");
}

// A port on this computer that nobody listens on, for now.
uint16_t ClosedPort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

// ---- sending ----------------------------------------------------------------------------------

// Two programs on this computer: `sender` sends, `peer` listens.
struct SendRun : ::testing::Test {
    SendRun() {
        peer.Find<QLineEdit>("edtIdentity")->setText(QStringLiteral("bob"));
        peer.Find<QPushButton>("btnListen")->click();
        sender.Find<QPushButton>("btnListen")->click();
        note = sender.AddNote(300, 300);
        note->SetText("Hello\r\n.dot");
        note->resize(210, 140);
        sender.Network().SetSendView(view);
        view.RunDialog = [this](TfrmSend& dialog) {
            shownItems.clear();
            for (int i = 0; i < dialog.cbAddress->count(); ++i)
                shownItems.push_back(dialog.cbAddress->itemText(i).toStdString());
            shownText = dialog.cbAddress->currentText().toStdString();
            dialog.cbAddress->setEditText(QString::fromStdString(typed));
            return answer;
        };
    }
    std::string PeerAddress() const {
        return "bob@" + HostName() + ":" + std::to_string(peer.dm.SMTPServer.Port());
    }
    // Waits for the peer's timer to take the note.
    TfrmNote* Received() {
        const QDeadlineTimer deadline(5000);
        while (peer.dm.ReceiveQueue.QueueCount() == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        peer.Receive();
        return peer.LastNote();
    }

    NetRun sender{"anna"};
    NetRun peer{"bob"};
    // The panel's own send view, its dialog answered by the test.
    TSendView view;
    TfrmNote* note = nullptr;
    std::string typed;
    bool answer = true;
    std::vector<std::string> shownItems;
    std::string shownText;
};

TEST_F(SendRun, NoteReachesThePeerAndThePeerIsRemembered) {
    ASSERT_TRUE(sender.Listening() && peer.Listening());
    typed = "127.0.0.1:" + std::to_string(peer.dm.SMTPServer.Port());
    sender.Network().SendNote(*note);
    ASSERT_TRUE(sender.Prompt.Errors.empty()) << sender.Prompt.Errors.front();

    const std::string peerAddress = PeerAddress();
    // A send logs two lines: the success, then LCS= with the address it was sent to.
    EXPECT_EQ(sender.Log(), "Successfully sent VornNote [" + std::to_string(note->NoteId()) +
                                "] to " + peerAddress + "\nLCS=" + peerAddress);
    EXPECT_EQ(sender.Settings().LastSend, peerAddress);
    EXPECT_EQ(sender.dm.AddressBook.Entries(), std::vector<std::string>{peerAddress});
    EXPECT_EQ(sender.dm.LastServerIdentity, peerAddress);

    TfrmNote* received = Received();
    ASSERT_NE(received, nullptr);
    const std::string text = received->Text();
    // The peer appends a "Sent on" stamp after a blank line, plus a Sender line with the sender's
    // identity. The received note is read-only and copies the size and colour of the original.
    EXPECT_EQ(text.rfind("Hello\r\n.dot\r\n\r\n[Sent on: ", 0), 0u) << text;
    EXPECT_NE(text.find("[Sender: " + sender.Network().NetworkIdentity() + "]\r\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(received->IsReadOnly());
    EXPECT_EQ(received->size(), QSize(210, 140));
    EXPECT_EQ(received->NoteColor(), note->NoteColor());
    EXPECT_EQ(peer.dm.AddressBook.Entries(),
              std::vector<std::string>{sender.Network().NetworkIdentity()});

    // the next send offers the book and the last address
    sender.Network().SendNote(*note);
    EXPECT_EQ(shownItems, std::vector<std::string>{peerAddress});
    EXPECT_EQ(shownText, peerAddress);
    EXPECT_EQ(sender.dm.AddressBook.Entries().size(), 1u);
}

// A face name with commas travels in quotes and is one family at both ends, in the window and
// in the peer's index.
TEST_F(SendRun, AFontNameWithCommasArrivesWhole) {
    ASSERT_TRUE(sender.Listening() && peer.Listening());
    note->SetBodyFont("Odd, Face {x}", 14, 255);
    typed = "127.0.0.1:" + std::to_string(peer.dm.SMTPServer.Port());
    sender.Network().SendNote(*note);
    ASSERT_TRUE(sender.Prompt.Errors.empty()) << sender.Prompt.Errors.front();

    TfrmNote* received = Received();
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->BodyFont().family(), QStringLiteral("Odd, Face {x}"));
    EXPECT_EQ(received->BodyFont().families(), QStringList{QStringLiteral("Odd, Face {x}")});
    EXPECT_EQ(received->BodyFont().pointSize(), 14);
    const std::string index = ReadFixture(peer.IndexPath());
    EXPECT_NE(index.find("fontname=\"Odd, Face {x}\""), std::string::npos) << index;
}

TEST_F(SendRun, RefusalsAndFailuresChangeNothing) {
    // not listening: the networking message, and no dialog
    sender.Find<QPushButton>("btnStop")->click();
    sender.Network().SendNote(*note);
    EXPECT_EQ(sender.Prompt.Messages,
              std::vector<std::string>{"To send VornNotes over a TCP Network, you have to "
                                       "enable Networking from Vorn Control Panel"});
    sender.Find<QPushButton>("btnListen")->click();

    answer = false; // cancelled
    typed = "127.0.0.1:" + std::to_string(peer.dm.SMTPServer.Port());
    sender.Network().SendNote(*note);
    answer = true;

    typed = "a:b:c:d"; // four parts
    sender.Network().SendNote(*note);
    ASSERT_EQ(sender.Prompt.Messages.size(), 2u);
    EXPECT_EQ(sender.Prompt.Messages[1], InvalidAddressMessage());

    // A port nobody listens on: the user may leave the note to the outbox, and says no.
    typed = "127.0.0.1:" + std::to_string(ClosedPort());
    sender.Network().SendNote(*note);
    ASSERT_EQ(sender.Prompt.Questions.size(), 1u);
    EXPECT_NE(sender.Prompt.Questions[0].find("Connection refused"), std::string::npos);
    EXPECT_TRUE(sender.Prompt.Errors.empty());
    EXPECT_TRUE(sender.Network().Outbox().Items().empty());
    EXPECT_TRUE(FilesIn(OutboxFolder(sender.Folder.Path())).empty());

    EXPECT_TRUE(sender.Log().empty());
    EXPECT_TRUE(sender.Settings().LastSend.empty());
    EXPECT_TRUE(sender.dm.AddressBook.Entries().empty());
    EXPECT_EQ(peer.dm.ReceiveQueue.QueueCount(), 0u);
}

// ---- the outbox --------------------------------------------------------------------------------

// The sender's note goes to a port where the peer is not listening yet.
struct OutboxRun : SendRun {
    OutboxRun() {
        peer.Find<QPushButton>("btnStop")->click();
        typed = "127.0.0.1:" + std::to_string(port);
    }
    TOutboxService& Outbox() { return sender.Network().Outbox(); }
    QTreeWidget* List() { return sender.Find<QTreeWidget>("lvOutbox"); }
    bool ListShown() { return !sender.Find<QGroupBox>("gbOutbox")->isHidden(); }
    std::vector<std::string> OutboxFiles() { return FilesIn(OutboxFolder(sender.Folder.Path())); }
    // The waiting note is tried at once, as the Log tab's button does it, and the attempt ends.
    void RetryNow() {
        // The button works on the selected row, so the first row is selected before the click.
        List()->setCurrentItem(List()->topLevelItem(0));
        sender.Find<QPushButton>("btnRetryNow")->click();
        WaitForAttempt();
    }
    // The wait ends when the first item stops sending or the outbox is empty, up to 20 seconds.
    // The check afterwards fails the test if the attempt is still running.
    void WaitForAttempt() {
        const QDeadlineTimer deadline(20000);
        while (!Outbox().Items().empty() && Outbox().Items()[0].Sending && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(Outbox().Items().empty() || !Outbox().Items()[0].Sending);
    }
    // The peer listens again on the same port as before, so the address in the outbox reaches it.
    void PeerListens() {
        peer.Find<QLineEdit>("edtPort")->setText(QString::number(port));
        peer.Find<QPushButton>("btnListen")->click();
        ASSERT_TRUE(peer.Listening());
    }
    // The note is left to the outbox after its first attempt failed.
    void LeaveToOutbox() {
        // The queued yes answers the question the refused connection asks, which leaves the note
        // to the outbox.
        sender.Prompt.Answers = {true};
        sender.Network().SendNote(*note);
        WaitForAttempt();
        ASSERT_EQ(sender.Prompt.Questions.size(), 1u);
        ASSERT_EQ(Outbox().Items().size(), 1u);
    }
    // The address as the user typed it, normalised.
    std::string Address() const { return NormalizeAddress(typed); }

    const uint16_t port = peer.dm.SMTPServer.Port();
};

// The peer is away, the user leaves the note to the outbox, tries again by hand, the program
// ends and starts again, and once the peer listens the note arrives and leaves the outbox.
TEST_F(OutboxRun, ANoteReachesAPeerThatComesBackEvenAfterARestart) {
    LeaveToOutbox();
    const std::string question = sender.Prompt.Questions[0];
    EXPECT_NE(question.find("Connection refused"), std::string::npos) << question;
    EXPECT_NE(question.find(Address()), std::string::npos) << question;
    EXPECT_TRUE(sender.Prompt.Errors.empty());
    EXPECT_EQ(OutboxFiles(), std::vector<std::string>{OutboxFileName(1)});
    const std::string id = std::to_string(note->NoteId());
    EXPECT_EQ(sender.Log(), "VornNote [" + id + "] waits in the outbox for " + Address() +
                                "; Vorn tries to send it again for 7 days.");
    ASSERT_TRUE(ListShown());
    ASSERT_EQ(List()->topLevelItemCount(), 1);
    EXPECT_EQ(List()->topLevelItem(0)->text(0).toStdString(), id);
    EXPECT_EQ(List()->topLevelItem(0)->text(1).toStdString(), Address());
    EXPECT_EQ(List()->topLevelItem(0)->text(3).toStdString(), "1");

    // Another failed attempt: counted, logged, and the pause grows.
    const int64_t now = Outbox().Now();
    RetryNow();
    ASSERT_EQ(Outbox().Items().size(), 1u);
    EXPECT_EQ(Outbox().Items()[0].Failures, 2);
    EXPECT_GE(Outbox().Items()[0].NextAttempt, now + 60);
    EXPECT_LE(Outbox().Items()[0].NextAttempt, Outbox().Now() + 60);
    EXPECT_EQ(List()->topLevelItem(0)->text(3).toStdString(), "2");
    EXPECT_NE(List()->topLevelItem(0)->text(5).toStdString().find("Connection refused"),
              std::string::npos);
    EXPECT_NE(sender.Log().find("Attempt 2 to send VornNote [" + id + "] to " + Address() +
                                " failed: Connection refused. Next attempt at "),
              std::string::npos)
        << sender.Log();

    // A restart tries at once; the peer is still away.
    sender.Restart();
    ASSERT_TRUE(sender.started);
    WaitForAttempt();
    ASSERT_EQ(Outbox().Items().size(), 1u);
    EXPECT_EQ(Outbox().Items()[0].Failures, 1);
    EXPECT_TRUE(ListShown());

    // The success empties the outbox and its folder and hides the list. It also sets the last
    // address and the address book, just as a direct send does.
    PeerListens();
    RetryNow();
    EXPECT_TRUE(Outbox().Items().empty());
    EXPECT_TRUE(OutboxFiles().empty());
    EXPECT_FALSE(ListShown());
    const std::string peerAddress = PeerAddress();
    EXPECT_NE(sender.Log().find("Successfully sent VornNote [" + id + "] to " + peerAddress +
                                "\nLCS=" + peerAddress),
              std::string::npos)
        << sender.Log();
    EXPECT_EQ(sender.Settings().LastSend, peerAddress);
    EXPECT_EQ(sender.Network().dm().AddressBook.Entries(), std::vector<std::string>{peerAddress});
    TfrmNote* received = Received();
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->Text().rfind("Hello\r\n.dot\r\n\r\n[Sent on: ", 0), 0u) << received->Text();
    EXPECT_TRUE(sender.Prompt.Messages.empty());
}

// A peer that refuses the note for good ends the attempts with a message; a busy one does not.
TEST_F(OutboxRun, APermanentRefusalEndsTheAttempts) {
    LeaveToOutbox();
    // This server answers every connection with `greeting` and hangs up. Since `greeting` is
    // captured by reference, changing it changes the next answer.
    QTcpServer refusing;
    std::string greeting = "421 busy, try later\r\n";
    QObject::connect(&refusing, &QTcpServer::newConnection, &refusing, [&] {
        QTcpSocket* client = refusing.nextPendingConnection();
        client->write(greeting.c_str());
        client->disconnectFromHost();
    });
    // It takes the closed port of the stopped peer, so the outbox's address reaches this server.
    ASSERT_TRUE(refusing.listen(QHostAddress::LocalHost, port));

    RetryNow();
    ASSERT_EQ(Outbox().Items().size(), 1u);
    // By SMTP's reply classes 421 is a temporary refusal: the item stays, keeping the reply
    // without its "\r\n", and no message is shown. The 554 below is a permanent one, which removes
    // the note and shows the message once.
    EXPECT_EQ(Outbox().Items()[0].LastResult, "421 busy, try later");
    EXPECT_TRUE(sender.Prompt.Messages.empty());

    greeting = "554 no notes here\r\n";
    RetryNow();
    EXPECT_TRUE(Outbox().Items().empty());
    EXPECT_TRUE(OutboxFiles().empty());
    const std::string text = "The peer refused VornNote [" + std::to_string(note->NoteId()) +
                             "] to " + Address() +
                             ", so Vorn has stopped trying: 554 no notes here";
    EXPECT_EQ(sender.Prompt.Messages, std::vector<std::string>{text});
    EXPECT_NE(sender.Log().find(text), std::string::npos) << sender.Log();
}

// Cancelled by the user, or older than a week: the note leaves the outbox and says so.
TEST_F(OutboxRun, CancelledAndWeekOldNotesAreSentNoMore) {
    LeaveToOutbox();
    const std::string what = "VornNote [" + std::to_string(note->NoteId()) + "] to " + Address();
    List()->setCurrentItem(List()->topLevelItem(0));
    sender.Find<QPushButton>("btnCancelSending")->click();
    EXPECT_TRUE(Outbox().Items().empty());
    EXPECT_TRUE(OutboxFiles().empty());
    EXPECT_FALSE(ListShown());
    EXPECT_NE(sender.Log().find("Sending " + what + " was cancelled."), std::string::npos);

    // The questions are cleared so that LeaveToOutbox's check for exactly one question holds
    // again.
    sender.Prompt.Questions.clear();
    LeaveToOutbox();
    const int64_t created = Outbox().Items()[0].Entry.Created;
    // One second short of 7 days the note is still tried. At exactly 7 days it is dropped with a
    // message, so the limit counts from Entry.Created and includes the full week.
    Outbox().Now = [created] { return created + 7 * 24 * 3600 - 1; };
    RetryNow(); // still within the week: tried, and refused by the closed port
    ASSERT_EQ(Outbox().Items().size(), 1u);
    Outbox().Now = [created] { return created + 7 * 24 * 3600; };
    RetryNow();
    EXPECT_TRUE(Outbox().Items().empty());
    EXPECT_TRUE(OutboxFiles().empty());
    const std::string text =
        what + " could not be delivered within 7 days; Vorn has stopped trying.";
    EXPECT_EQ(sender.Prompt.Messages, std::vector<std::string>{text});
    EXPECT_NE(sender.Log().find(text), std::string::npos);
}

// The clock set back by a day: the waiting note is tried at the next look, not a day later.
TEST_F(OutboxRun, AClockSetBackHoldsNoNoteLonger) {
    // No retry button is used here: the outbox's own timing makes the second attempt. The next
    // attempt is then set from the clock moved back, dayAgo + 60, rather than from the earlier
    // time that was stored.
    LeaveToOutbox();
    const int64_t dayAgo = Outbox().Now() - 24 * 3600;
    Outbox().Now = [dayAgo] { return dayAgo; };
    const QDeadlineTimer deadline(20000);
    while (Outbox().Items()[0].Failures < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(Outbox().Items()[0].Failures, 2);
    EXPECT_EQ(Outbox().Items()[0].NextAttempt, dayAgo + 60);
}

} // namespace
