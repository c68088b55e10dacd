#pragma once

#include "net/UPeerDiscovery.h"
#include "net/USmtpClient.h"
#include "net/Udm.h"
#include "session/UTOutboxService.h"

#include <QObject>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class QTimer;
class TNotesSession;
class TfrmNote;

// What sending a note needs from the windows: the address, and the delivery while the user
// interface keeps painting.
class ISendView {
public:
    virtual ~ISendView() = default;
    // The address the user typed or picked for the note, unparsed; nothing when cancelled.
    virtual std::optional<std::string> AskAddress(TfrmNote& note,
                                                  const std::vector<std::string>& addressBook,
                                                  const std::string& lastSendAddress) = 0;
    virtual TSmtpSendResult Deliver(const TSmtpSendRequest& request, TfrmNote& note) = 0;
};

// The network side of the session: the data module with the address book, the receive queue
// and the SMTP server; listening, the receive timer that turns queued messages into notes, and
// sending.
class TNetworkService : public QObject {
    Q_OBJECT

public:
    // The send commands of the session's notes come here.
    explicit TNetworkService(TNotesSession& session);
    ~TNetworkService() override;

    Tdm& dm() { return Dm_; }
    TOutboxService& Outbox() { return Outbox_; }
    // The other copies on the local network; this one is announced there while it listens.
    TPeerDiscovery& Discovery() { return Discovery_; }
    void SetSendView(ISendView& view) { SendView_ = &view; }

    // The start-up step: the messages a former run left in the spool become notes; the address
    // book, the receive timer, the outbox's waiting notes, and listening again when it was on
    // when the settings were last stored.
    void Start();

    // user@computer:port while listening, empty otherwise.
    const std::string& NetworkIdentity() const { return NetworkIdentity_; }
    bool IsListening() const { return !NetworkIdentity_.empty(); }
    // Starts the SMTP server as the settings name the user and the port; messages for every
    // refusal.
    void Listen();
    void Stop();
    // The receive timer's tick: the messages waiting in the spool become read-only notes, oldest
    // first, a slice of them per turn of the event loop so that a flood never holds the desktop
    // still. A message's file goes once its note's text and the notes index are on the disk. At
    // the window limit the messages wait in the spool, and the user is told once, until windows
    // are free.
    void timQueueTimer();
    // More slices of waiting messages are to come.
    bool IsReceiving() const;
    // How long one slice takes new messages (at least one) before the event loop runs again;
    // with the index written after it, well below what a user notices as a freeze.
    std::chrono::milliseconds SliceTime = std::chrono::milliseconds(20);
    // The sound file for received notes, played at once.
    void PlaySound();
    // The address from the send view, the note as a mail message to the peer's SMTP server,
    // the peer into the address book and the log. When the peer cannot be reached, or cannot
    // take it now, the user may leave the note to the outbox.
    void SendNote(TfrmNote& note);

Q_SIGNALS:
    void ListeningChanged(bool listening);
    void LogLine(const std::string& text);

private:
    void ReceiveSlice();
    // A peer took note `noteId`, sent to `address` (normalised): the peer as it names itself
    // into the address book, the settings and the log.
    void Delivered(int32_t noteId, const std::string& address, const TSmtpSendResult& result);

    TNotesSession& Session_;
    Tdm Dm_;
    TOutboxService Outbox_;
    QTimer* timQueue_;
    QTimer* timDrain_; // the next slice, at the next turn of the event loop
    bool InSlice_ = false;
    bool SoundPlayed_ = false; // in this run of slices
    bool LimitShown_ = false;  // since the spool was last empty
    ISendView* SendView_ = nullptr;
    std::string NetworkIdentity_;
    TPeerDiscovery Discovery_;
};
