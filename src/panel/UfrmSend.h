#pragma once

#include "net/UDiscovery.h"
#include "net/USmtpClient.h"
#include "session/UTNetworkService.h"

#include <QDialog>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

// The send dialog: the user picks a peer found on the network or from the address book, or types
// an address.
class TfrmSend : public QDialog {
    Q_OBJECT

public:
    // `addresses` are the address book's entries in order; the box starts with `lastSendAddress`.
    TfrmSend(const std::vector<std::string>& addresses, const std::string& lastSendAddress,
             QWidget* parent = nullptr);

    // The peers found on the network, listed above the address book entries (a separator between
    // them) as their identity and where they were found. Called again whenever they change while
    // the dialog is open; what the user typed or picked stays in the box.
    void SetPeers(const std::vector<TDiscoveredPeer>& peers);

    // The address as typed or picked, unparsed; for a peer found on the network, the address it
    // was found at.
    std::string Address() const;

    QLabel* Label1;
    QComboBox* cbAddress;
    QLabel* Label2;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    int PeerRows_ = 0; // the peers and their separator at the top of the list
    // Every peer shown while the dialog was open, by its entry's text: one that went away after
    // it was picked is still sent to where it was.
    std::map<QString, std::string> PeerAddresses_;
};

// How long a send may take before its progress dialog shows; quicker sends never show it.
constexpr int SendProgressDelayMs = 400;

// Runs one delivery to its end while the user interface keeps painting: after
// SendProgressDelayMs a modal progress dialog with a cancel button shows, which ends the send
// with the cancelled failure. User input waits until the dialog shows or the send ends.
TSmtpSendResult SendWithProgress(TSmtpClient& client, const TSmtpSendRequest& request,
                                 QWidget* parent);
// The same with a client of its own and the usual time limits.
TSmtpSendResult SendWithProgress(const TSmtpSendRequest& request, QWidget* parent);

// Sending as the windows do it: the send dialog over the note, then the delivery with its
// progress dialog.
class TSendView : public ISendView {
public:
    // The peers found on the network, offered in the send dialog while it is open; none without.
    TPeerDiscovery* Discovery = nullptr;

    std::optional<std::string> AskAddress(TfrmNote& note,
                                          const std::vector<std::string>& addressBook,
                                          const std::string& lastSendAddress) override;
    TSmtpSendResult Deliver(const TSmtpSendRequest& request, TfrmNote& note) override;

    // How the send dialog is run; tests answer it themselves.
    std::function<bool(TfrmSend&)> RunDialog = [](TfrmSend& dialog) {
        return dialog.exec() == QDialog::Accepted;
    };
};
