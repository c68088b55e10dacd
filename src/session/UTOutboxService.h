#pragma once

#include "net/UOutbox.h"
#include "net/USmtpClient.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TNotesSession;

// A waiting note as the Log tab shows it.
struct TOutboxItem {
    TOutboxEntry Entry;
    int Failures = 0;        // attempts that failed in this run
    int64_t NextAttempt = 0; // seconds since 1970
    std::string LastResult;  // why the last attempt failed; empty before the first
    bool Sending = false;    // the one delivery under way
};

// Notes that could not reach their peer, sent again in the background with growing pauses while
// the program runs, and again after each start, until the peer takes them, refuses them for good
// or a week has passed. One delivery at a time, on the event loop: nothing waits for a peer.
class TOutboxService : public QObject {
    Q_OBJECT

public:
    // `delivered` is told of each note a peer took, as a direct send would be.
    TOutboxService(TNotesSession& session,
                   std::function<void(const TOutboxEntry&, const TSmtpSendResult&)> delivered);

    // The entries a former run left; those older than a week are given up, the others are tried
    // at once.
    void Start();
    // Keeps the mail for sending later; false, after telling the user, when it cannot be written.
    bool Add(TOutboxEntry entry);
    // The waiting note is tried at once.
    void RetryNow(uint64_t number);
    // The waiting note is sent no more; a delivery under way is broken off.
    void Cancel(uint64_t number);

    const std::vector<TOutboxItem>& Items() const { return Items_; }
    const std::string& Folder() const { return Outbox_.Folder(); }

    // Seconds since 1970; tests move time on.
    std::function<int64_t()> Now;
    // How often waiting notes are looked at; tests make it short.
    std::chrono::milliseconds CheckInterval = std::chrono::seconds(1);
    // The client that delivers; tests shorten its time limits.
    TSmtpClient& Client() { return Client_; }

Q_SIGNALS:
    // An entry came, went, or changed its attempts.
    void Changed();
    void LogLine(const std::string& text);

private:
    void Check();
    void OnFinished(const TSmtpSendResult& result);
    // Removes the entry and its file, and says `text` in the log.
    void Drop(size_t index, const std::string& text);
    std::optional<size_t> IndexOf(uint64_t number) const;
    std::string NoteAndPeer(const TOutboxEntry& entry) const;

    TNotesSession& Session_;
    std::function<void(const TOutboxEntry&, const TSmtpSendResult&)> Delivered_;
    TOutbox Outbox_;
    TSmtpClient Client_;
    QTimer Timer_;
    std::vector<TOutboxItem> Items_;
};
