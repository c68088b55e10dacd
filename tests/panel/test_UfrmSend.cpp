/*
 * Tests the send dialog TfrmSend and the SendWithProgress helper under GoogleTest. The dialog
 * tests build a Send fixture from an address book and a last address. They drive it through its
 * combo box, line edit, buttons and synthetic key presses, then read back Address() and result().
 * Peers given to SetPeers are listed above the book, with a separator between them that the Items
 * helper prints as "---". The progress tests run SendWithProgress against a local TPeer server,
 * which either answers or stays silent, and a QTimer checks for a visible QProgressDialog while
 * the send keeps the event loop running.
 */
#include "TestApplication.h"
#include "panel/UfrmSend.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The exact text Label2 must show; the layout test compares it verbatim.
const QString kHint =
    QStringLiteral("输入在网络中已知的IP地址，或已经解决的地址（选择一个显示的用户名或计算机名）。 "
                   "IP地址或计算机名是必填的*第一*联系人!");

// Base classes are built before members, so deriving from this creates the application before the
// TfrmSend member in Send is constructed.
struct Application {
    Application() { EnsureApplication(); }
};

struct Send : Application {
    // The default last address is the second book entry, so a default fixture starts with two
    // items and that text in the box; ButtonsAndKeysCloseIt relies on the count of 2.
    explicit Send(const std::vector<std::string>& book = {"anna@mypc", "bob@pc2:1784"},
                  const std::string& last = "bob@pc2:1784")
        : Dialog(book, last) {}
    void Show() {
        // -1 is neither Accepted (1) nor Rejected (0), so a later result() check shows whether the
        // dialog was actually closed and how.
        Dialog.setResult(-1);
        Dialog.show();
    }
    // Sends a key press only, with no release, synchronously to the target widget; the handlers
    // tested here act on the press.
    static void PressKey(QWidget* target, Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }

    TfrmSend Dialog;
};

TEST(TfrmSend, LayoutCaptionAndTexts) {
    Send send;
    TfrmSend& d = send.Dialog;
    EXPECT_EQ(d.objectName(), QStringLiteral("frmSend"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("发送VornNote..."));
    EXPECT_TRUE(d.isModal());
    const Qt::WindowFlags flags = d.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
    // Minimum and maximum are equal, so the dialog is fixed at 269 by 130.
    EXPECT_EQ(d.minimumSize(), QSize(269, 130));
    EXPECT_EQ(d.maximumSize(), QSize(269, 130));

    EXPECT_EQ(d.Label1->objectName(), QStringLiteral("Label1"));
    EXPECT_EQ(d.Label1->text(), QStringLiteral("发送到:"));
    EXPECT_EQ(d.cbAddress->objectName(), QStringLiteral("cbAddress"));
    EXPECT_TRUE(d.cbAddress->isEditable());
    EXPECT_EQ(d.cbAddress->width(), 209);
    EXPECT_EQ(d.Label2->objectName(), QStringLiteral("Label2"));
    EXPECT_EQ(d.Label2->text(), kHint);
    EXPECT_TRUE(d.Label2->wordWrap());
    // The hint is drawn in the dialog palette's Shadow colour rather than the normal text colour.
    EXPECT_EQ(d.Label2->palette().color(QPalette::WindowText), d.palette().color(QPalette::Shadow));
    EXPECT_EQ(d.btnOK->objectName(), QStringLiteral("btnOK"));
    EXPECT_EQ(d.btnOK->text(), QStringLiteral("确定"));
    EXPECT_TRUE(d.btnOK->isDefault());
    EXPECT_EQ(d.btnCancel->objectName(), QStringLiteral("btnCancel"));
    EXPECT_EQ(d.btnCancel->text(), QStringLiteral("取消"));
    EXPECT_FALSE(d.btnCancel->isDefault());

    send.Show();
    EXPECT_EQ(d.size(), QSize(269, 130));
    // Every control lies inside the client area, none covers another, and the hint has room
    // for all of its wrapped lines.
    const std::vector<QWidget*> controls = {d.Label1, d.cbAddress, d.Label2, d.btnOK, d.btnCancel};
    // The inner loop starts at i + 1, so each of the 10 pairs among the five controls is checked
    // once.
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i]->objectName().toStdString());
        EXPECT_TRUE(d.rect().contains(controls[i]->geometry()));
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[j]->objectName().toStdString();
    }
    // heightForWidth at the label's own width is the height its wrapped text needs; it must fit in
    // the height the label has.
    EXPECT_LE(d.Label2->heightForWidth(d.Label2->width()), d.Label2->height());
    EXPECT_GE(d.Label1->width(), d.Label1->sizeHint().width());
    // The address row at the top, the buttons at the bottom right, OK before Cancel.
    EXPECT_LT(d.cbAddress->y(), d.Label2->y());
    EXPECT_LT(d.Label2->y(), d.btnOK->y());
    EXPECT_LT(d.btnOK->x(), d.btnCancel->x());
    // The right edge lies past 253, within 16 pixels of the right border, which pins Cancel to the
    // right side.
    EXPECT_GT(d.btnCancel->geometry().right(), 269 - 16);
}

TEST(TfrmSend, AddressBookItemsAndLastAddress) {
    const struct {
        const char* Name;
        std::vector<std::string> Book;
        std::string Last;
    } cases[] = {
        {"last in the book", {"anna@mypc", "bob@pc2:1784", "carl@pc3"}, "bob@pc2:1784"},
        {"last not in the book", {"anna@mypc"}, "unknown@192.168.1.20"},
        {"empty book, no last send", {}, ""},
        {"book but no last send", {"anna@mypc"}, ""},
        {"8-bit", {"安娜@我的电脑"}, "安娜@我的电脑"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Send send(c.Book, c.Last);
        QComboBox* box = send.Dialog.cbAddress;
        // ASSERT stops the case before the item loop could read beyond the box's items. A last
        // address missing from the book is shown but not added, so the count equals the book size.
        ASSERT_EQ(box->count(), static_cast<int>(c.Book.size()));
        for (size_t i = 0; i < c.Book.size(); ++i)
            EXPECT_EQ(box->itemText(static_cast<int>(i)).toStdString(), c.Book[i]);
        EXPECT_EQ(box->currentText().toStdString(), c.Last);
        // For book entries and typed text, Address() returns the box text unchanged.
        EXPECT_EQ(send.Dialog.Address(), c.Last);
    }
}

TEST(TfrmSend, AddressIsWhatWasTypedOrPicked) {
    Send send;
    send.Show();
    QLineEdit* edit = send.Dialog.cbAddress->lineEdit();
    // The last address is selected: typing replaces it.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("bob@pc2:1784"));
    // The whole text is selected, so insert replaces it all and leaves exactly the new address.
    edit->insert(QStringLiteral("carl@pc3:25"));
    EXPECT_EQ(send.Dialog.Address(), "carl@pc3:25");
    edit->setText(QStringLiteral(" 安娜 @pc "));
    // Leading, inner and trailing spaces survive, so Address() does no trimming.
    EXPECT_EQ(send.Dialog.Address(), " 安娜 @pc ");
    send.Dialog.cbAddress->setCurrentIndex(0);
    EXPECT_EQ(send.Dialog.Address(), "anna@mypc");
}

// What the box lists: the peers found on the network first, a separator, the address book.
std::vector<std::string> Items(const QComboBox* box) {
    // The separator is recognised by the "separator" value in AccessibleDescriptionRole, which
    // QComboBox::insertSeparator sets.
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i)
        items.push_back(box->itemData(i, Qt::AccessibleDescriptionRole).toString() ==
                                QStringLiteral("separator")
                            ? "---"
                            : box->itemText(i).toStdString());
    return items;
}

// In the expected labels, port 1784 is left out and any other port is shown (kCarl's 2525). The
// expected addresses always carry the port.
const TDiscoveredPeer kBob{"bob@pc2:1784", "192.0.2.7", 1784};
const TDiscoveredPeer kCarl{"carl@pc3:25", "192.0.2.8", 2525};
const TDiscoveredPeer kDora{"dora@pc4:1784", "192.0.2.9", 1784};

TEST(TfrmSend, PeersFoundOnTheNetworkComeAboveTheBook) {
    const struct {
        const char* Name;
        std::vector<std::string> Book;
        std::vector<TDiscoveredPeer> Peers;
        std::vector<std::string> Items;
    } cases[] = {
        {"peers and book",
         {"anna@mypc", "bob@pc2:1784"},
         {kBob, kCarl},
         {"bob@pc2:1784 (found at 192.0.2.7)", "carl@pc3:25 (found at 192.0.2.8:2525)", "---",
          "anna@mypc", "bob@pc2:1784"}},
        {"peers only: no separator", {}, {kBob}, {"bob@pc2:1784 (found at 192.0.2.7)"}},
        {"book only", {"anna@mypc"}, {}, {"anna@mypc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The last address is empty, so nothing is selected and Address() stays "" after SetPeers.
        Send send(c.Book, "");
        send.Dialog.SetPeers(c.Peers);
        EXPECT_EQ(Items(send.Dialog.cbAddress), c.Items);
        EXPECT_EQ(send.Dialog.Address(), "") << "nothing picked yet";
    }
}

TEST(TfrmSend, APickedPeerIsSentToWhereItWasFound) {
    Send send({"anna@mypc"}, "");
    send.Show();
    send.Dialog.SetPeers({kBob, kCarl});
    // The first Down from an empty box picks the first peer found.
    Send::PressKey(send.Dialog.cbAddress, Qt::Key_Down);
    EXPECT_EQ(send.Dialog.cbAddress->currentText().toStdString(),
              "bob@pc2:1784 (found at 192.0.2.7)");
    EXPECT_EQ(send.Dialog.Address(), "bob@192.0.2.7:1784");
    Send::PressKey(send.Dialog.cbAddress, Qt::Key_Down);
    EXPECT_EQ(send.Dialog.Address(), "carl@192.0.2.8:2525");
    // Down again skips the separator to the book, whose entries are sent as they read.
    Send::PressKey(send.Dialog.cbAddress, Qt::Key_Down);
    EXPECT_EQ(send.Dialog.Address(), "anna@mypc");
    // Return accepts with the book entry that is now current.
    Send::PressKey(send.Dialog.cbAddress, Qt::Key_Return);
    EXPECT_EQ(send.Dialog.result(), QDialog::Accepted);
}

TEST(TfrmSend, TheListFollowsThePeersWhileTheTextStays) {
    Send send({"anna@mypc", "bob@pc2:1784"}, "bob@pc2:1784");
    send.Show();
    QComboBox* box = send.Dialog.cbAddress;
    // The list is rebuilt while the last address is still only typed text, not a pick.
    send.Dialog.SetPeers({kBob});
    // The last address stays, selected so that typing replaces it.
    EXPECT_EQ(box->currentText(), QStringLiteral("bob@pc2:1784"));
    EXPECT_EQ(box->lineEdit()->selectedText(), QStringLiteral("bob@pc2:1784"));

    box->setCurrentIndex(0); // the peer found
    send.Dialog.SetPeers({kBob, kCarl, kDora});
    EXPECT_EQ(Items(box), (std::vector<std::string>{"bob@pc2:1784 (found at 192.0.2.7)",
                                                    "carl@pc3:25 (found at 192.0.2.8:2525)",
                                                    "dora@pc4:1784 (found at 192.0.2.9)", "---",
                                                    "anna@mypc", "bob@pc2:1784"}));
    // Inserting two more peers after kBob keeps the pick, and its address still uses kBob's found
    // IP and port.
    EXPECT_EQ(send.Dialog.Address(), "bob@192.0.2.7:1784") << "still the peer picked";
    // A peer that went away after it was picked is still sent to where it was.
    send.Dialog.SetPeers({kDora});
    EXPECT_EQ(send.Dialog.Address(), "bob@192.0.2.7:1784");
    // With no peers left, the separator goes too and only the book remains; the earlier pick still
    // resolves to where kBob was found.
    send.Dialog.SetPeers({});
    EXPECT_EQ(Items(box), (std::vector<std::string>{"anna@mypc", "bob@pc2:1784"}));
    EXPECT_EQ(send.Dialog.Address(), "bob@192.0.2.7:1784");

    // Half-typed text and the cursor in it stay put.
    box->lineEdit()->setText(QStringLiteral("dor"));
    box->lineEdit()->setCursorPosition(2);
    // Rebuilding the list must not touch the edit's text or cursor, and the typed text stays the
    // address.
    send.Dialog.SetPeers({kDora, kCarl});
    EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("dor"));
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 2);
    EXPECT_EQ(send.Dialog.Address(), "dor");
}

// Each case uses a fresh dialog with "dora@pc4" typed, which is not in the book.
TEST(TfrmSend, ButtonsAndKeysCloseIt) {
    const struct {
        const char* Name;
        std::function<void(TfrmSend&)> Act;
        int Result;
    } cases[] = {
        {"OK", [](TfrmSend& d) { d.btnOK->click(); }, QDialog::Accepted},
        {"Cancel", [](TfrmSend& d) { d.btnCancel->click(); }, QDialog::Rejected},
        {"Enter in the address box",
         [](TfrmSend& d) { Send::PressKey(d.cbAddress->lineEdit(), Qt::Key_Return); },
         QDialog::Accepted},
        {"keypad Enter",
         [](TfrmSend& d) { Send::PressKey(d.cbAddress->lineEdit(), Qt::Key_Enter); },
         QDialog::Accepted},
        {"Escape in the address box",
         [](TfrmSend& d) { Send::PressKey(d.cbAddress->lineEdit(), Qt::Key_Escape); },
         QDialog::Rejected},
        {"Escape on Cancel", [](TfrmSend& d) { Send::PressKey(d.btnCancel, Qt::Key_Escape); },
         QDialog::Rejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Send send;
        send.Show();
        send.Dialog.cbAddress->lineEdit()->setText(QStringLiteral("dora@pc4"));
        c.Act(send.Dialog);
        EXPECT_EQ(send.Dialog.result(), c.Result);
        // Closing by either route hides the dialog.
        EXPECT_FALSE(send.Dialog.isVisible());
        // Enter sends the typed text; it does not join the list.
        EXPECT_EQ(send.Dialog.Address(), "dora@pc4");
        EXPECT_EQ(send.Dialog.cbAddress->count(), 2);
    }
}

TEST(TfrmSend, ExecReturnsTheTypedAddress) {
    Send send;
    // A zero-delay single shot fires inside exec()'s own loop, once the dialog is running. Its
    // context object drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, &send.Dialog, [&send] {
        send.Dialog.cbAddress->lineEdit()->setText(QStringLiteral("anna@192.168.1.20:1784"));
        Send::PressKey(send.Dialog.cbAddress->lineEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(send.Dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(send.Dialog.Address(), "anna@192.168.1.20:1784");
}

// ---------------------------------------------------------------------------------------------
// Sending with the progress dialog, against peers on 127.0.0.1

// Greets like a listening Vorn and accepts the message; or, when Silent, never says a word.
class TPeer : public QObject {
public:
    // Listening on port 0 lets the system pick a free local port, which Port() reports to the
    // request.
    explicit TPeer(bool silent) : Silent_(silent) {
        EXPECT_TRUE(Server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&Server_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = Server_.nextPendingConnection();
            // A silent peer accepts the connection and never writes, so the client waits for a
            // greeting that never comes.
            if (Silent_)
                return;
            // The bracketed part of this greeting is what QuickSendShowsNoDialog expects back as
            // LastServerIdentity.
            socket->write("220 Welcome to Vorn v2.04b SMTP Server [anna@peerpc]\r\n");
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // Only whole lines are handled; a partial line stays buffered until a later
                // readyRead completes it.
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine().trimmed();
                    // Inside the message body, lines are swallowed until a lone "." ends it, which
                    // is then answered with 250.
                    if (InData_) {
                        InData_ = line != ".";
                        if (!InData_)
                            socket->write("250 确定\r\n");
                    } else if (line.startsWith("EHLO")) {
                        socket->write("500 命令未确认\r\n");
                    } else if (line == "DATA") {
                        InData_ = true;
                        socket->write("354 go on\r\n");
                    } else if (line != "QUIT") {
                        socket->write("250 ok\r\n");
                    }
                }
            });
        });
    }
    int32_t Port() const { return Server_.serverPort(); }

private:
    QTcpServer Server_;
    bool Silent_;
    // Set between DATA and the closing dot line; one flag serves the whole server.
    bool InData_ = false;
};

TSmtpSendRequest Request(int32_t port) {
    TSmtpSendRequest request;
    request.Host = "127.0.0.1";
    request.Port = port;
    request.HeloName = "pc1";
    request.EnvelopeFrom = "bob@pc1";
    request.EnvelopeTo = "anna@127.0.0.1";
    // A header line, a blank separator line, then the body.
    request.Lines = {"X-Vorn: {128,128,-1,\"Arial\",8,0}", "", "hello"};
    return request;
}

// Returns the first visible QProgressDialog among the top-level widgets, or null if none is
// visible.
QProgressDialog* VisibleProgress() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* progress = qobject_cast<QProgressDialog*>(widget);
        if (progress && progress->isVisible())
            return progress;
    }
    return nullptr;
}

TEST(SendWithProgress, QuickSendShowsNoDialog) {
    EnsureApplication();
    TPeer peer(false);
    bool shown = false;
    QTimer watch;
    // The flag is sticky: once a dialog has been seen during any 10 ms tick, it stays true.
    QObject::connect(&watch, &QTimer::timeout, [&shown] { shown = shown || VisibleProgress(); });
    watch.start(10);
    const TSmtpSendResult result = SendWithProgress(Request(peer.Port()), nullptr);
    EXPECT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(result.LastServerIdentity, "anna@peerpc");
    // This send finishes before the progress dialog is shown.
    EXPECT_FALSE(shown);
    EXPECT_EQ(VisibleProgress(), nullptr);
}

TEST(SendWithProgress, SilentPeerShowsProgressThenTimesOut) {
    EnsureApplication();
    TPeer peer(true);
    TSmtpClient client;
    // The timeout falls 600 ms after the progress delay, so the dialog is visible for a while
    // before the send fails.
    client.ReplyTimeoutMs = SendProgressDelayMs + 600;
    QWidget owner;
    owner.show();
    // The loop keeps running while the send waits: timers fire, windows paint.
    int ticks = 0;
    QString label;
    bool modal = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++ticks;
        if (QProgressDialog* progress = VisibleProgress()) {
            label = progress->labelText();
            modal = progress->isModal();
        }
    });
    watch.start(20);
    // The owner is shown so the progress dialog has a visible parent while the send runs.
    const TSmtpSendResult result = SendWithProgress(client, Request(peer.Port()), &owner);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Error, TSmtpClient::ReplyTimeoutText);
    // More than five 20 ms ticks during the send show the event loop kept running while it waited.
    EXPECT_GT(ticks, 5);
    EXPECT_EQ(label, QStringLiteral("Sending the note to 127.0.0.1…"));
    EXPECT_TRUE(modal);
    // The dialog is closed again once the send returns, and the client is no longer busy.
    EXPECT_EQ(VisibleProgress(), nullptr);
    EXPECT_FALSE(client.Busy());
}

TEST(SendWithProgress, CancelButtonEndsTheSend) {
    EnsureApplication();
    TPeer peer(true);
    TSmtpClient client;
    // With a 10 s reply timeout, only the click on Cancel can end this send within the test.
    client.ReplyTimeoutMs = 10000;
    bool clicked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&clicked] {
        // The flag ensures the button is clicked only once, even though the timer keeps firing
        // until the send returns.
        if (QProgressDialog* progress = VisibleProgress(); progress && !clicked) {
            QPushButton* cancel = progress->findChild<QPushButton*>();
            // A failed ASSERT here only returns from the timer lambda, not from the test.
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
            clicked = true;
            cancel->click();
        }
    });
    watch.start(20);
    const TSmtpSendResult result = SendWithProgress(client, Request(peer.Port()), nullptr);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Error, TSmtpClient::CancelledText);
}

TEST(SendWithProgress, RefusedAtOnceWithoutAConnection) {
    EnsureApplication();
    // Port -1 is rejected at once with this exact text, so no peer is needed.
    const TSmtpSendResult result = SendWithProgress(Request(-1), nullptr);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Error, "Invalid port number: -1");
}

} // namespace
