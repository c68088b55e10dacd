/*
 * Drives one SMTP delivery over a QTcpSocket. Send checks the request and connects, OnReadyRead
 * feeds the peer's bytes to a TSmtpClientDialogue and writes back whatever commands it returns,
 * and Finish closes the socket and emits Finished. Busy_ is checked at the top of each slot, so a
 * socket or timer signal arriving after Finish does nothing. Generation_ lets a zero-delay failure
 * queued for one Send recognise that a later Send has replaced it. A single timer limits first the
 * connection and then each reply.
 */
#include "net/USmtpClient.h"

#include "platform/ULanguage.h"
#include <QTcpSocket>

#include <utility>

TSmtpClient::TSmtpClient(QObject* parent) : QObject(parent), Socket_(new QTcpSocket(this)) {
    Timer_.setSingleShot(true);
    connect(&Timer_, &QTimer::timeout, this, &TSmtpClient::OnTimeout);
    connect(Socket_, &QTcpSocket::connected, this, &TSmtpClient::OnConnected);
    connect(Socket_, &QTcpSocket::readyRead, this, &TSmtpClient::OnReadyRead);
    connect(Socket_, &QTcpSocket::errorOccurred, this, &TSmtpClient::OnSocketError);
    // A peer that hangs up ends the delivery through the same path as a socket error.
    connect(Socket_, &QTcpSocket::disconnected, this, &TSmtpClient::OnSocketError);
}

TSmtpClient::~TSmtpClient() {
    // Busy_ is cleared and the slots are detached before abort, so the signals abort may raise
    // never reach Finish and no Finished is emitted.
    Busy_ = false;
    Socket_->disconnect(this);
    Socket_->abort();
}

void TSmtpClient::Send(const TSmtpSendRequest& request) {
    if (Busy_)
        Cancel();
    // A zero-delay failure queued by an earlier Send now sees a different number and stays silent.
    ++Generation_;
    Socket_->abort();
    Busy_ = true;
    Connected_ = false;
    Host_ = request.Host;
    Port_ = request.Port;
    Dialogue_ = TSmtpClientDialogue(request.HeloName, request.EnvelopeFrom, request.EnvelopeTo,
                                    request.Lines);
    std::string refusal;
    if (Dialogue_.Finished())
        refusal = Dialogue_.Error();
    else if (Host_.empty())
        refusal = Translate("TSmtpClient", "No computer name or address to send to");
    else if (Port_ < 1 || Port_ > 65535)
        refusal = FormatText(Translate("TSmtpClient", "Invalid port number: %1"),
                             {std::to_string(Port_)});
    if (!refusal.empty()) {
        const uint64_t generation = Generation_;
        // The refusal is reported through a zero-delay timer so that Finished never comes from
        // inside Send.
        QTimer::singleShot(0, this, [this, generation, refusal] {
            if (Busy_ && Generation_ == generation)
                Finish(TSmtpFailure::Permanent, refusal, false);
        });
        return;
    }
    Timer_.start(ConnectTimeoutMs);
    // While connectToHost runs, an error it signals directly is deferred by OnSocketError rather
    // than finished inside Send.
    InSend_ = true;
    Socket_->connectToHost(QString::fromStdString(Host_), static_cast<quint16>(Port_));
    InSend_ = false;
}

void TSmtpClient::Cancel() {
    if (Busy_)
        Finish(TSmtpFailure::Cancelled, Translate("TSmtpClient", CancelledText), Connected_);
}

void TSmtpClient::OnConnected() {
    if (!Busy_)
        return;
    Connected_ = true;
    // Once connected, the limit switches to the reply timeout, which first covers the peer's
    // greeting.
    Timer_.start(ReplyTimeoutMs);
}

void TSmtpClient::OnReadyRead() {
    // The bytes are read before the Busy_ check, so bytes arriving after the end are still drained
    // and dropped.
    const QByteArray bytes = Socket_->readAll();
    if (!Busy_)
        return;
    const std::string out =
        Dialogue_.Receive(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (!out.empty())
        Transmit(out);
    if (Dialogue_.Finished()) {
        // No extra QUIT is needed here: on success or failure the dialogue already put QUIT into
        // `out`.
        Finish(Dialogue_.Failure(), Dialogue_.Error(), false);
        return;
    }
    // A new command was sent: its answer has a time limit of its own.
    if (!out.empty())
        Timer_.start(ReplyTimeoutMs);
}

void TSmtpClient::OnSocketError() {
    if (!Busy_)
        return;
    // The peer may have answered just before it closed the connection.
    if (Socket_->bytesAvailable() > 0) {
        // The bytes read here may complete the delivery, for example the final 250, which is why
        // Busy_ is checked again.
        OnReadyRead();
        if (!Busy_)
            return;
    }
    // A plain disconnect leaves error() at UnknownSocketError, whose text says nothing useful, so
    // a text of our own is used instead.
    std::string error = Socket_->error() == QAbstractSocket::UnknownSocketError
                            ? Translate("TSmtpClient", "The peer closed the connection")
                            : Socket_->errorString().toStdString();
    // Without a connection the peer is away; a peer that hung up may take it later.
    const TSmtpFailure failure = Connected_ ? TSmtpFailure::Temporary : TSmtpFailure::Unreachable;
    if (InSend_) {
        const uint64_t generation = Generation_;
        QTimer::singleShot(0, this, [this, generation, failure, error] {
            if (Busy_ && Generation_ == generation)
                Finish(failure, error, false);
        });
        return;
    }
    Finish(failure, error, false);
}

void TSmtpClient::OnTimeout() {
    if (!Busy_)
        return;
    // After a reply timeout QUIT is offered as a courtesy; Finish skips it when the dialogue
    // already sent one.
    if (Connected_)
        Finish(TSmtpFailure::Temporary, Translate("TSmtpClient", ReplyTimeoutText), true);
    else
        Finish(TSmtpFailure::Unreachable,
               FormatText(Translate("TSmtpClient", "Timed out connecting to %1:%2"),
                          {Host_, std::to_string(Port_)}),
               false);
}

void TSmtpClient::Transmit(const std::string& bytes) {
    Socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void TSmtpClient::Finish(TSmtpFailure failure, const std::string& error, bool sendQuit) {
    Busy_ = false;
    Timer_.stop();
    if (Socket_->state() == QAbstractSocket::ConnectedState) {
        if (sendQuit && !Dialogue_.QuitSent())
            Transmit("QUIT\r\n");
        Socket_->flush();
        Socket_->disconnectFromHost();
    }
    // Whatever the peer would not take is dropped rather than kept waiting for it.
    if (Socket_->state() != QAbstractSocket::UnconnectedState)
        Socket_->abort();
    // On success the error text is blanked, so an Ok result always carries an empty Error.
    const TSmtpSendResult result{failure, failure == TSmtpFailure::None ? std::string() : error,
                                 Dialogue_.LastServerIdentity()};
    Q_EMIT Finished(result);
}
