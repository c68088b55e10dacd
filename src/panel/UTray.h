#pragma once

#include <QIcon>
#include <QObject>

class QMenu;
class QSystemTrayIcon;
class TNotesSession;
class TfrmMain;

// The tray icon with its menu: a click brings every note and the panel to the front, a double
// click makes a new note, the menu shows the panel and runs the session's commands.
class TTray : public QObject {
    Q_OBJECT

public:
    TTray(TfrmMain& panel, TNotesSession& session);

    // A 16 x 16 yellow note with a darker title strip.
    static QIcon BuiltInIcon();

private:
    // The chosen icon file when there is one, the built-in icon otherwise.
    void ShowIcon();

    TNotesSession& Session_;
    QMenu* pmTray_;
    QSystemTrayIcon* TrayIcon_;
};
