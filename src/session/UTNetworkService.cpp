#include "session/UTNetworkService.h"

#include "net/UNetworkUtil.h"
#include "net/UNoteMessage.h"
#include "note/UfrmNote.h"
#include "platform/ULanguage.h"
#include "platform/USystem.h"
#include "session/UTNotesSession.h"
#include "storage/UConvert.h"
#include "storage/UDateText.h"

#include <QScopeGuard>
#include <QTimer>

TNetworkService::TNetworkService(TNotesSession& session)
    : Session_(session), Dm_(session.AppFolder()),
      Outbox_(session,
              [this](const TOutboxEntry& entry, const TSmtpSendResult& result) {
                  Session_.Run([&] { Delivered(entry.NoteId, entry.Peer, result); });
              }),
      timQueue_(new QTimer(this)), timDrain_(new QTimer(this)) {
    connect(&Outbox_, &TOutboxService::LogLine, this, &TNetworkService::LogLine);
    timQueue_->setObjectName(QStringLiteral("timQueue"));
    timQueue_->setInterval(2000);
    connect(timQueue_, &QTimer::timeout, this,
            [this] { Session_.Run([this] { timQueueTimer(); }); });
    timDrain_->setSingleShot(true);
    timDrain_->setInterval(0);
    connect(timDrain_, &QTimer::timeout, this,
            [this] { Session_.Run([this] { ReceiveSlice(); }); });
    connect(&session, &TNotesSession::SendNoteRequested, this,
            [this](TfrmNote& note) { Session_.Run([&] { SendNote(note); }); });
    // Whether the program listens is stored with the settings, so the next start listens again.
    connect(&session, &TNotesSession::SettingsStoring, this,
            [this] { Session_.Live().Set(&TAppSettings::Networking, IsListening()); });
    connect(&Discovery_, &TPeerDiscovery::LogLine, this, &TNetworkService::LogLine);
}

TNetworkService::~TNetworkService() = default;

void TNetworkService::Start() {
    Session_.Run([this] { Dm_.Load(); });
    // Messages a former run took in but did not turn into notes come now, not a tick later.
    if (Dm_.ReceiveQueue.QueueCount() > 0)
        Session_.Run([this] { timQueueTimer(); });
    timQueue_->start();
    Session_.Run([this] { Outbox_.Start(); });
    if (Session_.Settings().Networking)
        Session_.Run([this] { Listen(); });
}

void TNetworkService::Listen() {
    IPrompt& prompt = Session_.Prompt();
    const std::string user = Session_.Settings().Identity;
    if (Trim(user).empty()) {
        prompt.ShowMessage(tr("Please enter a username").toStdString());
        return;
    }
    int32_t port = -1;
    if (!TryStrToInt(Trim(Session_.Settings().Port), port))
        port = -1;
    if (port < 0 || port > 65535) {
        prompt.ShowMessage(tr("Invalid Port number!").toStdString());
        return;
    }
    TSmtpServer& server = Dm_.SMTPServer;
    const std::string name = user + "@" + HostName() + ":";
    bool listening = server.Start(static_cast<uint16_t>(port), name + std::to_string(port));
    // Port 0 lets the system choose; peers must be told the port it chose.
    if (listening && port == 0) {
        port = server.Port();
        listening = server.Start(static_cast<uint16_t>(port), name + std::to_string(port));
    }
    if (!listening) {
        prompt.ShowMessage(tr("Cannot Listen on Port %1").arg(port).toStdString());
        return;
    }
    NetworkIdentity_ = name + std::to_string(port);
    Discovery_.Announce(NetworkIdentity_, static_cast<uint16_t>(port));
    Q_EMIT ListeningChanged(true);
}

void TNetworkService::Stop() {
    NetworkIdentity_.clear();
    Discovery_.Withdraw();
    Dm_.SMTPServer.Stop();
    if (Dm_.SMTPServer.IsActive())
        Session_.Prompt().ShowMessage(tr("still active!").toStdString());
    Q_EMIT ListeningChanged(false);
}

void TNetworkService::timQueueTimer() {
    if (!IsReceiving())
        ReceiveSlice();
}

bool TNetworkService::IsReceiving() const {
    return timDrain_->isActive();
}

void TNetworkService::ReceiveSlice() {
    // A message box of a note that failed runs the event loop; the slice under way goes on
    // after it.
    if (InSlice_)
        return;
    InSlice_ = true;
    const auto leave = qScopeGuard([this] { InSlice_ = false; });
    TReceiveQueue& queue = Dm_.ReceiveQueue;
    const auto started = std::chrono::steady_clock::now();
    bool arrived = false;
    bool atLimit = false;
    bool more = false;
    // Messages that are notes now, or hold no note; their files go last.
    std::vector<uint64_t> finished;
    std::vector<std::string> lines;
    // The time is looked at before each message but the first, so that every slice takes one.
    for (bool first = true;; first = false) {
        if (!first && std::chrono::steady_clock::now() - started >= SliceTime) {
            more = true;
            break;
        }
        // At the limit a message stays waiting in the spool: the sender was told it is kept.
        if (Session_.AtNoteLimit()) {
            atLimit = true;
            break;
        }
        lines.clear();
        std::optional<uint64_t> number;
        if (!Session_.Run([&] { number = queue.DequeueMessage(lines); }))
            continue;
        if (!number)
            break;
        if (lines.empty()) {
            finished.push_back(*number);
            continue;
        }
        const TReceivedNote received =
            ReadNoteMessage(lines, TNoteConfig::Create(Session_.NoteDefaults()));
        TfrmNote* note = nullptr;
        Session_.Run(
            [&] { note = Session_.Factory().CreateReceivedNote(received.Text, received.Config); });
        // A note that failed keeps its file, and comes again at the next start.
        if (note == nullptr)
            continue;
        finished.push_back(*number);
        arrived = true;
        if (Session_.Settings().BringToFront) {
            // Above every window, without staying there.
            note->SetStayOnTop(true);
            note->SetStayOnTop(false);
            note->raise();
        }
    }
    // The new notes' texts are on the disk; their size, colour and read-only mark go into the
    // index before the messages leave the spool. When the index cannot be written they stay,
    // and the next start makes them again: twice rather than never.
    if (!arrived || Session_.Run([this] { Session_.SaveIndex(); })) {
        for (const uint64_t number : finished)
            queue.Remove(number);
    }
    // One sound and one message for a whole flood, not one per note or per slice.
    if (arrived && !SoundPlayed_) {
        SoundPlayed_ = true;
        if (Session_.Settings().PlayWav1)
            Session_.Desktop().PlaySound(Session_.Settings().WAVFilename1);
    }
    if (more) {
        timDrain_->start();
        return;
    }
    SoundPlayed_ = false;
    const size_t waiting = queue.QueueCount();
    if (waiting == 0) {
        LimitShown_ = false;
    } else if (atLimit && !LimitShown_) {
        LimitShown_ = true;
        Session_.Prompt().ShowMessage(
            NoteLimitMessage() + " " +
            tr("%1 received notes wait until notes are closed.").arg(waiting).toStdString());
    }
}

void TNetworkService::PlaySound() {
    const std::string file = Session_.Settings().WAVFilename1;
    if (!Session_.Desktop().PlaySound(file))
        Session_.Prompt().ShowMessage(
            FormatText(tr("Cannot play the sound file \"%1\"").toStdString(), {file}));
}

void TNetworkService::SendNote(TfrmNote& note) {
    IPrompt& prompt = Session_.Prompt();
    if (NetworkIdentity_.empty()) {
        prompt.ShowMessage(tr("To send VornNotes over a TCP Network, you have to enable Networking "
                              "from Vorn Control Panel")
                               .toStdString());
        return;
    }
    if (SendView_ == nullptr)
        return;
    const std::optional<std::string> typed =
        SendView_->AskAddress(note, Dm_.AddressBook.Entries(), Session_.Settings().LastSend);
    if (!typed)
        return;
    const TNetworkAddress address = ParseAddress(*typed);
    if (address.Normalized.empty()) {
        prompt.ShowMessage(InvalidAddressMessage());
        return;
    }
    TNoteMessageInput input;
    input.Text = note.Text();
    input.Config = note.CreateConfig();
    input.DestinationUser = address.User;
    input.DestinationHost = address.Host;
    input.NetworkIdentity = NetworkIdentity_;
    input.SentOnDateText = CurrentDateText(Session_.Services().Clock);
    input.DateHeader = CurrentMailDate();
    const TNoteMessage message = BuildNoteMessage(input);

    TSmtpSendRequest request;
    request.Host = address.Host;
    request.Port = address.Port;
    request.HeloName = HostName();
    request.EnvelopeFrom = message.EnvelopeFrom;
    request.EnvelopeTo = message.EnvelopeTo;
    request.Lines = message.Lines;
    const TSmtpSendResult result = SendView_->Deliver(request, note);
    Dm_.LastServerIdentity = result.LastServerIdentity;
    if (result.Ok()) {
        Delivered(note.NoteId(), address.Normalized, result);
        return;
    }
    // A peer that is switched off, or too busy now, may take the note later.
    if (result.Failure != TSmtpFailure::Unreachable && result.Failure != TSmtpFailure::Temporary) {
        prompt.ShowError(result.Error);
        return;
    }
    const std::string question =
        FormatText(tr("%1\n\nThe note did not reach %2. Keep trying to send it in the "
                      "background? Vorn tries again now and then for 7 days, also after a "
                      "restart.")
                       .toStdString(),
                   {result.Error, address.Normalized});
    if (!prompt.Confirm(question))
        return;
    TOutboxEntry entry;
    entry.NoteId = note.NoteId();
    entry.Peer = address.Normalized;
    entry.Request = std::move(request);
    Outbox_.Add(std::move(entry));
}

void TNetworkService::Delivered(int32_t noteId, const std::string& address,
                                const TSmtpSendResult& result) {
    // The peer as it names itself; a peer that does not is remembered as it was typed.
    const std::string peer =
        result.LastServerIdentity.empty() ? address : NormalizeAddress(result.LastServerIdentity);
    Dm_.AddressBook.AddToAddressBook(peer, false, TAddressBook::TUse::SentTo);
    Dm_.AddressBook.Flush(); // a book that cannot be written is reported here
    Session_.Live().Set(&TAppSettings::LastSend, peer);
    Q_EMIT LogLine(FormatText(tr("Successfully sent VornNote [%1] to %2").toStdString(),
                              {std::to_string(noteId), peer}));
    Q_EMIT LogLine("LCS=" + result.LastServerIdentity);
}
