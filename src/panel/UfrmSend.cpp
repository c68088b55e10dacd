/*
 * The send dialog, a blocking delivery with a delayed progress dialog, and TSendView, which joins
 * them. AskAddress runs TfrmSend over the note and feeds it the discovery's peers again on every
 * PeersChanged. It returns the chosen address, or nothing when cancelled. Deliver passes the
 * request to SendWithProgress, which runs a nested event loop until the SMTP client reports
 * Finished. The dialog maps a peer's label back to the address the peer was found at through
 * PeerAddresses_, which Address consults.
 */
#include "panel/UfrmSend.h"

#include "note/UfrmNote.h"
#include "platform/ULanguage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>

#include <optional>

TfrmSend::TfrmSend(const std::vector<std::string>& addresses, const std::string& lastSendAddress,
                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmSend"));
    setWindowTitle(tr("发送VornNote..."));
    setModal(true);
    // The geometry below is computed from these same numbers (269 by 130), so a new size means new
    // positions.
    setFixedSize(269, 130);

    Label1 = new QLabel(tr("发送到:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    cbAddress = new QComboBox(this);
    cbAddress->setObjectName(QStringLiteral("cbAddress"));
    cbAddress->setEditable(true);
    // Enter sends; it does not grow the list, which is the address book's.
    cbAddress->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& address : addresses)
        cbAddress->addItem(QString::fromStdString(address));
    // The arrow keys start from the last address when it is an entry, and from the top otherwise.
    const QString last = QString::fromStdString(lastSendAddress);
    // findText gives -1 when the last address is not an entry, leaving no item current;
    // setEditText then puts the last address in the field either way, e.g. entries {"a","b"} and
    // last "c" give index -1 and text "c".
    cbAddress->setCurrentIndex(cbAddress->findText(last, Qt::MatchExactly));
    cbAddress->setEditText(last);
    Label1->setBuddy(cbAddress);

    Label2 = new QLabel(tr("输入在网络中已知的IP地址，或已经解决的地址（选择一个显示的用户名"
                           "或计算机名）。 IP地址或计算机名是必填的*第一*联系人!"),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette hintPalette = Label2->palette();
    hintPalette.setColor(QPalette::WindowText, hintPalette.color(QPalette::Shadow));
    Label2->setPalette(hintPalette);

    btnOK = new QPushButton(tr("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    btnCancel = new QPushButton(tr("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Fixed places, as the dialog has a fixed size: the address row, the hint, the buttons.
    const int comboHeight = cbAddress->sizeHint().height();
    cbAddress->setGeometry(52, 8, 209, comboHeight);
    const QSize label1Size = Label1->sizeHint();
    Label1->setGeometry(8, 8 + (comboHeight - label1Size.height()) / 2, 44, label1Size.height());
    // With a 130-high dialog, buttonTop is 130-8-25 = 97; Cancel sits at x 186 and OK at 186-6-75
    // = 105.
    const int buttonTop = 130 - 8 - 25;
    btnCancel->setGeometry(269 - 8 - 75, buttonTop, 75, 25);
    btnOK->setGeometry(269 - 8 - 75 - 6 - 75, buttonTop, 75, 25);
    // The hint fills from 6 below the combo to 4 above the buttons, e.g. a combo height of 22
    // gives hintTop 36 and height 97-4-36 = 57.
    const int hintTop = 8 + comboHeight + 6;
    Label2->setGeometry(8, hintTop, 269 - 16, buttonTop - 4 - hintTop);

    setTabOrder(cbAddress, btnOK);
    setTabOrder(btnOK, btnCancel);
    cbAddress->setFocus();
    cbAddress->lineEdit()->selectAll();
}

void TfrmSend::SetPeers(const std::vector<TDiscoveredPeer>& peers) {
    QLineEdit* edit = cbAddress->lineEdit();
    const QString text = edit->text();
    // Saved before the list changes, because removing or inserting items can replace the edit's
    // text and selection; selectionStart is -1 when nothing is selected.
    const int selectionStart = edit->selectionStart();
    const int selectionLength = edit->selectedText().size();
    const int cursor = edit->cursorPosition();

    // PeerRows_ counts the earlier peers plus their separator at the top, so removing row 0 that
    // many times drops exactly those and leaves the address book entries.
    for (; PeerRows_ > 0; --PeerRows_)
        cbAddress->removeItem(0);
    for (const TDiscoveredPeer& peer : peers) {
        const QString label = QString::fromStdString(PeerLabel(peer));
        // The map is only added to, so an earlier peer's label still resolves; two peers with the
        // same label share one entry, the later address winning.
        PeerAddresses_[label] = SendAddress(peer);
        cbAddress->insertItem(PeerRows_++, label);
    }
    // A separator only when peers and address book entries are both present; it is counted in
    // PeerRows_ so the next call removes it too, e.g. 2 peers over 3 entries give a separator at
    // row 2 and PeerRows_ 3.
    if (PeerRows_ > 0 && cbAddress->count() > PeerRows_)
        cbAddress->insertSeparator(PeerRows_++);
    // Wide enough for the entries; the box itself keeps its place.
    cbAddress->view()->setMinimumWidth(cbAddress->view()->sizeHintForColumn(0) +
                                       cbAddress->view()->verticalScrollBar()->sizeHint().width());

    // Removing the entry that was picked changes the box's text; the user's text comes back.
    // An empty text would find the separator.
    cbAddress->setCurrentIndex(text.isEmpty() ? -1 : cbAddress->findText(text, Qt::MatchExactly));
    edit->setText(text);
    // The saved selection is restored if there was one, otherwise just the cursor position.
    if (selectionStart >= 0)
        edit->setSelection(selectionStart, selectionLength);
    else
        edit->setCursorPosition(cursor);
}

std::string TfrmSend::Address() const {
    // Text that equals a peer's label gives that peer's found address; anything else, address book
    // entries included, is returned as it stands.
    const QString text = cbAddress->currentText();
    const auto peer = PeerAddresses_.find(text);
    return peer != PeerAddresses_.end() ? peer->second : text.toStdString();
}

TSmtpSendResult SendWithProgress(TSmtpClient& client, const TSmtpSendRequest& request,
                                 QWidget* parent) {
    // An earlier send still running on this client is cancelled before the new one starts.
    if (client.Busy())
        client.Cancel();
    // The dialog lives on the heap: whatever runs in the loop may delete its parent.
    QPointer<QProgressDialog> progress = new QProgressDialog(
        TfrmSend::tr("Sending the note to %1…").arg(QString::fromStdString(request.Host)),
        TfrmSend::tr("取消"), 0, 0, parent);
    progress->setObjectName(QStringLiteral("dlgSendProgress"));
    progress->setWindowTitle(TfrmSend::tr("发送VornNote..."));
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);

    // Stays empty until Finished arrives; each later step checks it to see whether the send has
    // ended.
    std::optional<TSmtpSendResult> result;
    QEventLoop loop;
    const QMetaObject::Connection finished = QObject::connect(
        &client, &TSmtpClient::Finished, &loop, [&result, &loop](const TSmtpSendResult& done) {
            result = done;
            loop.quit();
        });
    QObject::connect(progress, &QProgressDialog::canceled, &client, &TSmtpClient::Cancel);
    QTimer showTimer;
    showTimer.setSingleShot(true);
    QObject::connect(&showTimer, &QTimer::timeout, &loop, [&progress, &loop] {
        if (progress)
            progress->show();
        loop.quit();
    });

    // The Finished connection is made before Send, so a send that finishes inside this call still
    // sets the result and no loop runs.
    client.Send(request);
    if (!result) {
        // Until the dialog shows, clicks and keys wait, so no other command starts meanwhile.
        showTimer.start(SendProgressDelayMs);
        // This loop ends on Finished or when the timer shows the dialog, whichever comes first.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Still running after the delay: this loop takes user input, so the dialog's cancel button can
    // reach the client.
    if (!result)
        loop.exec();
    // The loop also ends when the application quits.
    if (!result)
        client.Cancel();
    // The lambda refers to this function's locals, so a later Finished from a shared client must
    // no longer reach it.
    QObject::disconnect(finished);
    // The QPointer is null if the dialog's parent already deleted it, and deleting null does
    // nothing.
    delete progress.data();
    // No result means the send did not end on its own: it is reported as the cancelled failure
    // with the translated cancelled text.
    return result.value_or(TSmtpSendResult{
        TSmtpFailure::Cancelled, Translate("TSmtpClient", TSmtpClient::CancelledText), {}});
}

TSmtpSendResult SendWithProgress(const TSmtpSendRequest& request, QWidget* parent) {
    TSmtpClient client;
    return SendWithProgress(client, request, parent);
}

std::optional<std::string> TSendView::AskAddress(TfrmNote& note,
                                                 const std::vector<std::string>& addressBook,
                                                 const std::string& lastSendAddress) {
    // Over the note: the panel itself may be parked off the screen.
    TfrmSend dialog(addressBook, lastSendAddress, &note);
    // Without a discovery the box offers only the address book.
    if (Discovery != nullptr) {
        TPeerDiscovery* discovery = Discovery;
        dialog.SetPeers(discovery->Peers());
        // The dialog is the connection's context, so the connection ends with the dialog and the
        // by-reference capture is never used after it is gone.
        QObject::connect(discovery, &TPeerDiscovery::PeersChanged, &dialog,
                         [&dialog, discovery] { dialog.SetPeers(discovery->Peers()); });
    }
    // RunDialog is replaceable, so the dialog need not really be shown.
    if (!RunDialog(dialog))
        return std::nullopt;
    return dialog.Address();
}

TSmtpSendResult TSendView::Deliver(const TSmtpSendRequest& request, TfrmNote& note) {
    return SendWithProgress(request, &note);
}
