#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTabWidget;
class TNetworkService;
class TNotesSession;
class TSendView;
class TfrmFind;

// The control panel: a view over the notes session and its network service. Its tabs' controls
// are bound to the live settings; its menus, its tray icon and its buttons run the session's
// commands. It lives behind the tray while hidden.
class TfrmMain : public QWidget {
    Q_OBJECT

public:
    TfrmMain(TNotesSession& session, TNetworkService& network);
    ~TfrmMain() override;

    // The start-up step: at the remembered place (the primary screen's centre when that is on
    // no monitor), then hidden behind the tray, or shown where there is no tray, on its first
    // page.
    void PlaceAtStart();

    QPoint PanelPlace() const;
    void MovePanel(int32_t left, int32_t top);
    // Remembers the position and moves the panel off every monitor; it stays a shown window.
    void HideControlPanel();
    // HideControlPanel, then the settings are stored and saved; errors are reported.
    void HideCommand();
    // Back at the remembered position (a random one when that is off screen), in front.
    void ShowControlPanel();
    // Every note comes to the front in turn, then the panel.
    void BringAllNotesToFront();
    // The monitors changed while the program runs: lost notes come back onto the screens, and
    // the panel's remembered place (and the panel, when shown) too.
    void ScreensChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void WatchScreens();
    // The remembered place becomes the primary screen's centre when it is on no monitor.
    void KeepPanelPlaceOnScreen();
    void RememberPlace(QPoint place);
    void ShowFindDialog();
    // A menu item that runs a command through the session's command runner.
    QAction* AddCommand(QMenu* menu, const char* name, const QString& caption,
                        std::function<void()> command, const QKeySequence& key = {});

    TNotesSession& Session_;
    TNetworkService& Network_;
    std::unique_ptr<TSendView> SendView_;
    QTabWidget* pcMain_;
    QAction* cmCreateVornNote_ = nullptr;
    TfrmFind* dlgFind_ = nullptr; // made when first asked for
    bool ScreensChangePending_ = false;
};
