#pragma once

#include <QGroupBox>

class QPushButton;
class QTreeWidget;
class TNotesSession;
class TOutboxService;

// The Log tab's list of notes waiting in the outbox, with their attempts, and the commands to
// try one at once or to stop sending it. Hidden while nothing waits.
class TOutboxView : public QGroupBox {
    Q_OBJECT

public:
    TOutboxView(TNotesSession& session, TOutboxService& outbox, QWidget* parent = nullptr);

private:
    void Refill();
    // The commands act on the selected note.
    void UpdateButtons();
    // The outbox number of the selected row, 0 without one.
    uint64_t Selected() const;

    TOutboxService& Outbox_;
    QTreeWidget* lvOutbox_;
    QPushButton* btnRetryNow_;
    QPushButton* btnCancelSending_;
};
