/*
 * Builds the network tab from controls bound to fields of the live settings: BoundCheckBox and
 * BoundLineEdit tie each check box and line edit to a TAppSettings member. The listen, stop and
 * sound-test buttons run network service commands through session.Run. The ListeningChanged signal
 * keeps the identity field, the port field and both buttons enabled or disabled to match the
 * service. The chat sound row and the RemoveStayOnTop box are built and bound but hidden.
 */
#include "panel/UNetworkTab.h"

#include "panel/UPanelControls.h"
#include "session/UTNetworkService.h"
#include "session/UTNotesSession.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNetworkTab::TNetworkTab(TNotesSession& session, TNetworkService& network) {
    setObjectName(QStringLiteral("tabNetwork"));
    TLiveSettings& live = session.Live();
    // These two lambdas only forward to the binders with the live settings, so each control names
    // its field by a member pointer.
    const auto check = [&live](const char* name, const QString& caption,
                               bool TAppSettings::*field) {
        return BoundCheckBox(name, caption, live, field);
    };
    const auto edit = [&live](const char* name, std::string TAppSettings::*field) {
        return BoundLineEdit(name, live, field);
    };

    auto* gbIdentity = Named<QGroupBox>("gbIdentity", tr(" 监听端口标识 "), this);
    QLineEdit* edtIdentity = edit("edtIdentity", &TAppSettings::Identity);
    QLineEdit* edtPort = edit("edtPort", &TAppSettings::Port);
    auto* btnListen = Named<QPushButton>("btnListen", tr("监听(&L)"));
    auto* btnStop = Named<QPushButton>("btnStop", tr("停止(&S)"));
    auto* identity = new QGridLayout(gbIdentity);
    identity->addWidget(new QLabel(tr("用户名:"), gbIdentity), 0, 0);
    identity->addWidget(edtIdentity, 0, 1, 1, 2);
    identity->addWidget(new QLabel(tr("(无空格) ！"), gbIdentity), 0, 3);
    identity->addWidget(new QLabel(tr("监听端口:"), gbIdentity), 1, 0);
    // At 60 pixels the port field stays narrow. The Listen and Stop buttons share columns 2 and 3
    // of the same row.
    edtPort->setFixedWidth(60);
    identity->addWidget(edtPort, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnListen);
    buttons->addWidget(btnStop);
    identity->addLayout(buttons, 1, 2, 1, 2);

    auto* gbNotice = Named<QGroupBox>("gbNotice", tr(" 通知 "), this);
    auto* notice = new QVBoxLayout(gbNotice);
    notice->setSpacing(2);
    // Each sound row is a check box above a file edit and a 24-pixel "..." button. All three are
    // returned so the caller can hide or connect them.
    const auto soundRow = [&](const char* box, const char* file, const char* browse,
                              const QString& caption, bool TAppSettings::*play,
                              std::string TAppSettings::*path) {
        QCheckBox* chkPlay = check(box, caption, play);
        QLineEdit* edtFile = edit(file, path);
        auto* btnBrowse = Named<QPushButton>(browse, QStringLiteral("..."));
        notice->addWidget(chkPlay);
        auto* row = new QHBoxLayout;
        row->addWidget(edtFile, 1);
        btnBrowse->setFixedWidth(24);
        row->addWidget(btnBrowse);
        notice->addLayout(row);
        return std::tuple{chkPlay, edtFile, btnBrowse};
    };
    const auto [chkPlayWav1, edtWAV1, btnWav1] = soundRow(
        "chkPlayWav1", "edtWAV1", "btnWav1", tr("当一个 Vorn-Note 收到时播放这个WAV文件："),
        &TAppSettings::PlayWav1, &TAppSettings::WAVFilename1);
    btnWav1->setToolTip(tr("检查声音"));
    // The sound for chats belongs to a feature that does not exist: kept, never shown.
    const auto [chkPlayWav2, edtWAV2, btnWav2] = soundRow(
        "chkPlayWav2", "edtWAV2", "btnWav2", tr("当接到 Vorn-Note 聊天时播放这个 WAV 文件:-"),
        &TAppSettings::PlayWav2, &TAppSettings::WAVFilename2);
    for (QWidget* never : std::initializer_list<QWidget*>{chkPlayWav2, edtWAV2, btnWav2})
        never->hide();
    notice->addWidget(check("chkBringToFront", tr("将从网络收到的 Note 置于最前显示"),
                            &TAppSettings::BringToFront));
    QCheckBox* chkRemoveStayOnTop =
        check("chkRemoveStayOnTop", tr("当属性窗口被激活时删除“StayOnTop”"),
              &TAppSettings::RemoveStayOnTop);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(16);
    indented->addWidget(chkRemoveStayOnTop);
    notice->addLayout(indented);
    // The box is hidden but stays bound to RemoveStayOnTop, so the setting still loads and saves.
    chkRemoveStayOnTop->hide();
    notice->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->addWidget(gbIdentity);
    page->addWidget(gbNotice, 1);

    // The widget pointers are captured by value. While on, the identity and port cannot be edited
    // and only Stop is enabled; off enables Listen, identity and port and disables Stop.
    const auto listening = [=](bool on) {
        btnListen->setEnabled(!on);
        edtIdentity->setEnabled(!on);
        edtPort->setEnabled(!on);
        btnStop->setEnabled(on);
    };
    // Called once now, so a service that is already listening shows the right state before any
    // ListeningChanged arrives.
    listening(network.IsListening());
    connect(&network, &TNetworkService::ListeningChanged, this, listening);
    connect(btnListen, &QPushButton::clicked, this,
            [&session, &network] { session.Run([&network] { network.Listen(); }); });
    connect(btnStop, &QPushButton::clicked, this,
            [&session, &network] { session.Run([&network] { network.Stop(); }); });
    // The "..." button of the first sound row plays the sound through the network service, as its
    // tooltip says, instead of browsing.
    connect(btnWav1, &QPushButton::clicked, this,
            [&session, &network] { session.Run([&network] { network.PlaySound(); }); });
}
