/*
 * A non-modal find dialog. Each click of its default button emits FindNext with the typed text and
 * the case flag, for whatever is connected to search. Cancel only hides the dialog, so it keeps
 * its text for the next Execute, which shows it in front with the text selected so typing replaces
 * it.
 */
#include "panel/UfrmFind.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFind::TfrmFind(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgFind"));
    setWindowTitle(tr("查找"));
    setModal(false);

    lblFind = new QLabel(tr("查找内容(&N):"), this);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    lblFind->setBuddy(edtFind);
    chkMatchCase = new QCheckBox(tr("区分大小写(&C)"), this);
    chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));

    btnFindNext = new QPushButton(tr("查找下一个(&F)"), this);
    btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
    btnFindNext->setDefault(true);
    // Starts disabled because the field starts empty; the textChanged handler enables it only for
    // non-empty text, so a click does not search for an empty string.
    btnFindNext->setEnabled(false);
    btnCancel = new QPushButton(tr("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Without auto-default, Cancel does not become the default button when it has focus, so Enter
    // keeps meaning Find Next.
    btnCancel->setAutoDefault(false);

    connect(edtFind, &QLineEdit::textChanged, this,
            [this](const QString& text) { btnFindNext->setEnabled(!text.isEmpty()); });
    connect(btnFindNext, &QPushButton::clicked, this,
            [this] { Q_EMIT FindNext(edtFind->text(), chkMatchCase->isChecked()); });
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::hide);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnFindNext);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(lblFind, 0, 0);
    layout->addWidget(edtFind, 0, 1);
    layout->addWidget(chkMatchCase, 1, 0, 1, 2);
    // The button column spans all three rows; row 2 takes the spare height, so the field, checkbox
    // and buttons stay at the top.
    layout->addLayout(buttons, 0, 2, 3, 1);
    layout->setRowStretch(2, 1);
    layout->setColumnMinimumWidth(1, 200);
}

void TfrmFind::Execute() {
    show();
    raise();
    activateWindow();
    edtFind->setFocus();
    edtFind->selectAll();
}
