#pragma once

#include <QWidget>

class QLabel;
class TNotesSession;

// The control panel's first tab: the title template, start at login, confirmations, the look of
// notes, the default font and the snapping options, each bound to its live setting.
class TOptionsTab : public QWidget {
    Q_OBJECT

public:
    explicit TOptionsTab(TNotesSession& session);

private:
    // The default font of new notes, through the font dialog.
    void btnFontClick();
    void ShowDefaultFont();

    TNotesSession& Session_;
    QLabel* lblFont_;
};
