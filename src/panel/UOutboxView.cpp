/*
 * Shows the outbox service's waiting entries in a compact list, with buttons to retry or cancel
 * the selected one. Refill rebuilds the whole list whenever the service reports Changed. It keeps
 * the selection by each entry's outbox number, stored in the row's first-column data. Selected
 * reads that number back, with 0 meaning no selection, and both buttons and UpdateButtons rely on
 * that.
 */
#include "panel/UOutboxView.h"

#include "panel/UPanelControls.h"
#include "platform/UQtText.h"
#include "session/UTNotesSession.h"
#include "session/UTOutboxService.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Today's times without the date, which the narrow list has no room for.
QString TimeText(int64_t secondsSince1970) {
    // Converted to local time before it is compared with today's date.
    const QDateTime time = QDateTime::fromSecsSinceEpoch(secondsSince1970);
    return time.toString(time.date() == QDate::currentDate() ? u"HH:mm:ss" : u"yyyy-MM-dd HH:mm");
}

} // namespace

TOutboxView::TOutboxView(TNotesSession& session, TOutboxService& outbox, QWidget* parent)
    : QGroupBox(tr("Waiting to be sent"), parent), Outbox_(outbox),
      lvOutbox_(Named<QTreeWidget>("lvOutbox", this)),
      btnRetryNow_(Named<QPushButton>("btnRetryNow", tr("&Retry now"), this)),
      btnCancelSending_(Named<QPushButton>("btnCancelSending", tr("&Cancel sending"), this)) {
    setObjectName(QStringLiteral("gbOutbox"));
    lvOutbox_->setRootIsDecorated(false);
    lvOutbox_->setUniformRowHeights(true);
    lvOutbox_->setHeaderLabels({tr("Note"), tr("To"), tr("Waiting since"), tr("Attempts"),
                                tr("Next attempt"), tr("Last result")});
    lvOutbox_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lvOutbox_->setMaximumHeight(90);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnRetryNow_);
    buttons->addWidget(btnCancelSending_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(lvOutbox_);
    layout->addLayout(buttons);

    connect(&outbox, &TOutboxService::Changed, this, &TOutboxView::Refill);
    connect(lvOutbox_, &QTreeWidget::itemSelectionChanged, this, &TOutboxView::UpdateButtons);
    connect(btnRetryNow_, &QPushButton::clicked, this, [this, &session] {
        // 0 means no row is current, and the command then does nothing.
        if (const uint64_t number = Selected())
            session.Run([&] { Outbox_.RetryNow(number); });
    });
    connect(btnCancelSending_, &QPushButton::clicked, this, [this, &session] {
        if (const uint64_t number = Selected())
            session.Run([&] { Outbox_.Cancel(number); });
    });
    Refill();
}

void TOutboxView::Refill() {
    // Read before clear, because clear drops the current row.
    const uint64_t selected = Selected();
    lvOutbox_->clear();
    for (const TOutboxItem& item : Outbox_.Items()) {
        auto* row = new QTreeWidgetItem(lvOutbox_);
        // The outbox number, not the note id that is shown, identifies the row for the buttons.
        row->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(item.Entry.Number));
        row->setText(0, QString::number(item.Entry.NoteId));
        row->setText(1, DecodeText(item.Entry.Peer));
        row->setText(2, TimeText(item.Entry.Created));
        row->setText(3, QString::number(item.Failures));
        row->setText(4, item.Sending ? tr("sending now") : TimeText(item.NextAttempt));
        row->setText(5, DecodeText(item.LastResult));
        row->setToolTip(5, row->text(5));
        // Reselects the row with the saved number. If nothing was selected before, the first row
        // added becomes current, since the count is 1 only right after it. If the saved entry is
        // gone, no row is selected.
        if (item.Entry.Number == selected || (selected == 0 && lvOutbox_->topLevelItemCount() == 1))
            lvOutbox_->setCurrentItem(row);
    }
    // Called directly so the buttons match the rebuilt list's current row.
    UpdateButtons();
    setVisible(!Outbox_.Items().empty());
}

void TOutboxView::UpdateButtons() {
    btnRetryNow_->setEnabled(Selected() != 0);
    btnCancelSending_->setEnabled(Selected() != 0);
}

uint64_t TOutboxView::Selected() const {
    const QTreeWidgetItem* row = lvOutbox_->currentItem();
    return row == nullptr ? 0 : row->data(0, Qt::UserRole).toULongLong();
}
