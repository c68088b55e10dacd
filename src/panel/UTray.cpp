/*
 * Builds the tray icon and its menu for the control panel. Menu items come from AddCommandItem, so
 * each command runs through the session's runner. The tray's activation signal maps clicks either
 * to bringing the notes to front or to making a new note. The icon comes from the TrayIcon
 * setting, falls back to a drawn icon, and is redrawn whenever that setting changes.
 */
#include "panel/UTray.h"

#include "panel/UPanelControls.h"
#include "panel/UfrmMain.h"
#include "platform/UQtText.h"
#include "session/UTNotesSession.h"
#include "storage/UFileUtil.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

TTray::TTray(TfrmMain& panel, TNotesSession& session)
    : QObject(&panel), Session_(session), pmTray_(Named<QMenu>("pmTray", &panel)),
      TrayIcon_(Named<QSystemTrayIcon>("TrayIcon", this)) {
    const auto item = [this](const char* name, const QString& caption,
                             std::function<void()> command, const QKeySequence& key = {}) {
        return AddCommandItem(*pmTray_, name, caption, Session_, std::move(command), key);
    };
    // A disabled caption with no command.
    QAction* pmAppLabel = item("pmAppLabel", QStringLiteral("Vorn v2.04b"), {});
    pmAppLabel->setEnabled(false);
    pmTray_->addSeparator();
    item(
        "pmShowControlPanel", tr("&显示控制面板"), [&panel] { panel.ShowControlPanel(); },
        QKeySequence(Qt::Key_F2));
    item("pmChooseTrayIcon", tr("选择任务栏图标(&I)..."), [&session] { session.ChooseTrayIcon(); });
    pmTray_->addSeparator();
    item("pmCreateVornNote", tr("创建 Vorn-Note(&N)-"),
         [&session] { session.CreateNewNoteCommand(); });
    // Kept hidden and disabled, with no command.
    QAction* chat = item("pmCreateVornChat", tr("&创建 Vorn-Chat"), {});
    chat->setVisible(false);
    chat->setEnabled(false);
    item("pmSaveAllNotesnow", tr("现在保存配置!(&S)"), [&session] { session.SaveAllNotesNow(); });
    pmTray_->addSeparator();
    item("cmExit2", tr("退出应用程序(&X)"), [&session] { session.ExitCommand(); });

    TrayIcon_->setToolTip(QStringLiteral("Vorn v2.04b"));
    // The tray shows pmTray itself on a context click.
    TrayIcon_->setContextMenu(pmTray_);
    connect(TrayIcon_, &QSystemTrayIcon::activated, this,
            [this, &panel](QSystemTrayIcon::ActivationReason reason) {
                switch (reason) {
                // A single click, a middle click and a context click all bring the notes to front
                // through the runner.
                case QSystemTrayIcon::Trigger:
                case QSystemTrayIcon::MiddleClick:
                case QSystemTrayIcon::Context: // the tray opens pmTray itself
                    Session_.Run([&panel] { panel.BringAllNotesToFront(); });
                    break;
                // A double click makes a new note by calling the session directly rather than
                // through Run.
                case QSystemTrayIcon::DoubleClick:
                    Session_.CreateNewNoteCommand();
                    break;
                default:
                    break;
                }
            });
    // Set once now; the connection below only catches later changes of the TrayIcon setting.
    ShowIcon();
    connect(&session.Live(), &TLiveSettings::Changed, this, [this](const TSettingField& field) {
        if (field == TSettingField(&TAppSettings::TrayIcon))
            ShowIcon();
    });
    // A tray that comes up later (a session still starting) takes the icon then.
    TrayIcon_->show();
}

QIcon TTray::BuiltInIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // On the 16-pixel canvas: a 14 x 14 yellow body at (1, 1), a darker title strip over its top 4
    // rows, and a 1-pixel outline. drawRect(1, 1, 13, 13) covers pixels 1 through 14, the same
    // area as the fill.
    painter.fillRect(1, 1, 14, 14, QColor(0xFF, 0xF0, 0x60));
    painter.fillRect(1, 1, 14, 4, QColor(0xC8, 0xA8, 0x20));
    painter.setPen(QColor(0x80, 0x68, 0x10));
    painter.drawRect(1, 1, 13, 13);
    painter.end();
    return QIcon(pixmap);
}

void TTray::ShowIcon() {
    const std::string& file = Session_.Settings().TrayIcon;
    QIcon icon;
    // An empty name or a missing file falls back to the built-in icon, and so does an icon that
    // comes out null.
    if (!file.empty() && FileExists(file))
        icon = QIcon(DecodeText(file));
    TrayIcon_->setIcon(icon.isNull() ? BuiltInIcon() : icon);
}
