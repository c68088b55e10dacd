/*
 * Keeps notes that could not be sent as files in an outbox folder, with a matching item in Items_
 * for each, and retries them through one SMTP client. Start loads what a former run left, and Add
 * writes a new entry and schedules its first retry. Check runs on the timer, after each public
 * call and after each result: it gives up entries past OutboxGiveUpAfter, then hands due entries
 * to the client while it is not busy, reading each request again from disk. OnFinished finds the
 * item marked Sending and removes it, drops it or schedules its next attempt. Drop and a
 * successful delivery remove both the file and the item, keeping the two in step.
 */
#include "session/UTOutboxService.h"

#include "net/UNetworkUtil.h"
#include "platform/ULanguage.h"
#include "session/UTNotesSession.h"
#include "storage/UConvert.h"

#include <QDateTime>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// The default for Now, in wall-clock seconds; tests assign their own function instead.
int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A peer's reply may run over several lines; the log and the list show one.
std::string OneLine(std::string text) {
    // Newlines become spaces before the control octets go, so the lines of a reply stay apart as
    // words.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return WithoutControlOctets(std::move(text));
}

} // namespace

TOutboxService::TOutboxService(
    TNotesSession& session,
    std::function<void(const TOutboxEntry&, const TSmtpSendResult&)> delivered)
    : Now(SystemNow), Session_(session), Delivered_(std::move(delivered)),
      Outbox_(OutboxFolder(session.AppFolder())) {
    // The timer only drives Check; Check itself starts and stops it.
    connect(&Timer_, &QTimer::timeout, this, &TOutboxService::Check);
    connect(&Client_, &TSmtpClient::Finished, this, &TOutboxService::OnFinished);
}

void TOutboxService::Start() {
    std::vector<std::string> damaged;
    const int64_t now = Now();
    // Entries from a former run start with no failures and NextAttempt set to now, so the Check at
    // the end of Start tries them at once, after giving up those already too old.
    for (TOutboxEntry& entry : Outbox_.Load(damaged))
        Items_.push_back({std::move(entry), 0, now, {}, false});
    // Each damaged file is both logged and shown to the user.
    for (const std::string& path : damaged) {
        const std::string text = FormatText(
            tr("The outbox file \"%1\" is damaged; it was set aside as \"%1.bad\" and is not sent.")
                .toStdString(),
            {path});
        Q_EMIT LogLine(text);
        Session_.Prompt().ShowMessage(text);
    }
    if (!Items_.empty())
        Q_EMIT Changed();
    Check();
}

bool TOutboxService::Add(TOutboxEntry entry) {
    // Created is the moment of queueing; Check measures the give-up age from it.
    entry.Created = Now();
    try {
        // The outbox assigns the number that IndexOf, RetryNow and Cancel look up; when the write
        // throws, nothing enters Items_.
        entry.Number = Outbox_.Add(entry);
    } catch (const Exception& error) {
        Session_.Prompt().ShowError(
            FormatText(tr("The note cannot wait in the outbox: %1").toStdString(), {error.what()}));
        return false;
    }
    // Check reads the entry back with Outbox_.Read before every send, so the copy kept in memory
    // needs no lines.
    entry.Request.Lines.clear(); // on the disk; read again for each attempt
    // The direct send has already failed once, so the entry starts at one failure and waits
    // OutboxPause(1) after Created.
    const int64_t next = entry.Created + OutboxPause(1).count();
    Q_EMIT LogLine(FormatText(
        tr("VornNote [%1] waits in the outbox for %2; Vorn tries to send it again for 7 days.")
            .toStdString(),
        {std::to_string(entry.NoteId), entry.Peer}));
    Items_.push_back({std::move(entry), 1, next, {}, false});
    Q_EMIT Changed();
    Check();
    return true;
}

void TOutboxService::RetryNow(uint64_t number) {
    const std::optional<size_t> index = IndexOf(number);
    // An unknown number does nothing, and an entry under way is left to its delivery.
    if (!index || Items_[*index].Sending)
        return;
    // Setting NextAttempt to now makes the entry due, but it still waits if the client is busy.
    Items_[*index].NextAttempt = Now();
    Check();
}

void TOutboxService::Cancel(uint64_t number) {
    const std::optional<size_t> index = IndexOf(number);
    if (!index)
        return;
    // The client reports the break at once, and OnFinished drops the entry.
    if (Items_[*index].Sending) {
        Client_.Cancel();
        return;
    }
    Drop(*index, FormatText(tr("Sending %1 was cancelled.").toStdString(),
                            {NoteAndPeer(Items_[*index].Entry)}));
}

void TOutboxService::Check() {
    const int64_t now = Now();
    std::vector<std::string> givenUp;
    // The index advances only when nothing was erased, because Drop shifts the later items down.
    for (size_t i = 0; i < Items_.size();) {
        const TOutboxItem& item = Items_[i];
        // An entry under way is never given up mid-delivery; OnFinished calls Check afterwards, so
        // it is judged once its result is in.
        if (!item.Sending && now - item.Entry.Created >= OutboxGiveUpAfter.count()) {
            givenUp.push_back(
                FormatText(tr("%1 could not be delivered within 7 days; Vorn has stopped trying.")
                               .toStdString(),
                           {NoteAndPeer(item.Entry)}));
            Drop(i, givenUp.back());
            continue;
        }
        ++i;
    }
    // The timer runs only while something waits, at CheckInterval.
    if (Items_.empty())
        Timer_.stop();
    else if (!Timer_.isActive())
        Timer_.start(CheckInterval);
    // Due entries are tried in the order of Items_, and the loop stops as soon as the client
    // reports busy.
    for (size_t i = 0; !Client_.Busy() && i < Items_.size();) {
        TOutboxItem& item = Items_[i];
        // A clock set back holds no note longer than the longest pause.
        if (item.NextAttempt > now && item.NextAttempt - now <= OutboxPause(INT_MAX).count()) {
            ++i;
            continue;
        }
        // The request comes from the file on every attempt; a missing or unreadable file drops the
        // entry instead.
        const std::optional<TOutboxEntry> entry = Outbox_.Read(item.Entry.Number);
        if (!entry) {
            givenUp.push_back(
                FormatText(tr("The outbox file of %1 is gone or cannot be read; it is not sent.")
                               .toStdString(),
                           {NoteAndPeer(item.Entry)}));
            Drop(i, givenUp.back());
            continue;
        }
        // OnFinished treats the first item with Sending set as the one the result belongs to.
        item.Sending = true;
        Q_EMIT Changed();
        Client_.Send(entry->Request);
    }
    // Shown last: a message box runs the event loop, which may call here again.
    for (const std::string& text : givenUp)
        Session_.Prompt().ShowMessage(text);
}

void TOutboxService::OnFinished(const TSmtpSendResult& result) {
    // The result is matched to the item by the Sending flag alone.
    const auto sending = std::find_if(Items_.begin(), Items_.end(),
                                      [](const TOutboxItem& item) { return item.Sending; });
    // With no item marked Sending, the result is ignored.
    if (sending == Items_.end())
        return;
    // The index is taken before any erase, for Drop.
    const auto index = static_cast<size_t>(sending - Items_.begin());
    TOutboxItem& item = *sending;
    item.Sending = false;
    if (result.Ok()) {
        // Copied first, because erasing destroys the item while Delivered_ still needs the entry.
        const TOutboxEntry entry = item.Entry;
        Outbox_.Remove(entry.Number);
        Items_.erase(sending);
        Q_EMIT Changed();
        // Delivered_ runs after Changed, so listeners already see the item gone.
        Delivered_(entry, result);
    } else if (result.Failure == TSmtpFailure::Cancelled) {
        Drop(index,
             FormatText(tr("Sending %1 was cancelled.").toStdString(), {NoteAndPeer(item.Entry)}));
    } else if (result.Failure == TSmtpFailure::Permanent) {
        const std::string text =
            FormatText(tr("The peer refused %1, so Vorn has stopped trying: %2").toStdString(),
                       {NoteAndPeer(item.Entry), OneLine(result.Error)});
        Drop(index, text);
        // A permanent refusal is shown to the user as well as logged, because the note will not be
        // sent.
        Session_.Prompt().ShowMessage(text);
    } else {
        // Each temporary failure raises Failures, and OutboxPause(Failures) sets the next wait.
        ++item.Failures;
        item.LastResult = OneLine(result.Error);
        item.NextAttempt = Now() + OutboxPause(item.Failures).count();
        const QString next = QDateTime::fromSecsSinceEpoch(item.NextAttempt).toString(u"HH:mm:ss");
        Q_EMIT LogLine(
            FormatText(tr("Attempt %1 to send %2 failed: %3. Next attempt at %4.").toStdString(),
                       {std::to_string(item.Failures), NoteAndPeer(item.Entry), item.LastResult,
                        next.toStdString()}));
        Q_EMIT Changed();
    }
    // The client is free again, so the next due entry can start at once.
    Check();
}

void TOutboxService::Drop(size_t index, const std::string& text) {
    // The file goes before the item, so both go on every path that reaches Drop.
    Outbox_.Remove(Items_[index].Entry.Number);
    Items_.erase(Items_.begin() + static_cast<std::ptrdiff_t>(index));
    Q_EMIT LogLine(text);
    Q_EMIT Changed();
}

std::optional<size_t> TOutboxService::IndexOf(uint64_t number) const {
    const auto found =
        std::find_if(Items_.begin(), Items_.end(),
                     [number](const TOutboxItem& item) { return item.Entry.Number == number; });
    if (found == Items_.end())
        return std::nullopt;
    return static_cast<size_t>(found - Items_.begin());
}

std::string TOutboxService::NoteAndPeer(const TOutboxEntry& entry) const {
    return FormatText(tr("VornNote [%1] to %2").toStdString(),
                      {std::to_string(entry.NoteId), entry.Peer});
}
