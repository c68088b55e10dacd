#include "panel/UfrmAbout.h"

#include "platform/UProduct.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(const QString& helpPageUrl, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("关于 ") + QString::fromUtf8(ProductName));
    setModal(true);

    imgNote = new QLabel(this);
    imgNote->setObjectName(QStringLiteral("imgNote"));
    imgNote->setPixmap(QPixmap::fromImage(NotePicture(48)));
    imgNote->setAlignment(Qt::AlignTop);

    lblProduct = new QLabel(QString::fromStdString(ProductTitle()), this);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    QFont big = lblProduct->font();
    big.setBold(true);
    // The title is bold at 1.6 times the default point size.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    lblProduct->setFont(big);

    lblCopyright = new QLabel(tr("Copyright © 2026 the Vorn developers"), this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));

    const QUrl page(helpPageUrl);
    const QString shown = page.isLocalFile() ? page.toLocalFile() : helpPageUrl;
    lblWeb = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                            .arg(helpPageUrl.toHtmlEscaped(), shown.toHtmlEscaped()),
                        this);
    lblWeb->setObjectName(QStringLiteral("lblWeb"));
    lblWeb->setTextFormat(Qt::RichText);
    // The label does not open links itself; a click reaches LinkOpened through linkActivated.
    lblWeb->setOpenExternalLinks(false);
    connect(lblWeb, &QLabel::linkActivated, this, &TfrmAbout::LinkOpened);

    lblFreeware = new QLabel(
        tr("This program is freeware: you may use and pass it on free of charge."), this);
    lblFreeware->setObjectName(QStringLiteral("lblFreeware"));
    lblFreeware->setWordWrap(true);

    btnOK = new QPushButton(tr("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblProduct);
    texts->addWidget(lblCopyright);
    texts->addWidget(lblWeb);
    texts->addSpacing(8);
    texts->addWidget(lblFreeware);
    auto* top = new QHBoxLayout;
    top->addWidget(imgNote);
    top->addSpacing(12);
    top->addLayout(texts);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The size follows the texts, and the user cannot change it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // About 40 average characters wide, so the wrapped notice does not shrink to a narrow, tall
    // column under the fixed-size layout.
    lblFreeware->setMinimumWidth(lblFreeware->fontMetrics().averageCharWidth() * 40);
}

QImage TfrmAbout::NotePicture(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything scales with size. At 48 the margin is 4, and the note is the 40 x 40 square
    // starting at (4, 4).
    const qreal margin = size / 12.0;
    const QRectF note(margin, margin, size - 2 * margin, size - 2 * margin);
    painter.setPen(QPen(QColor(160, 140, 40), 1));
    painter.setBrush(QColor(255, 240, 120));
    painter.drawRect(note);
    // The title band, a shade darker, like a note's caption.
    const QRectF band(note.left(), note.top(), note.width(), note.height() / 5);
    // The band is a fifth of the note's height, 8 pixels at size 48, inset half a pixel on three
    // sides so it stays inside the outline.
    painter.fillRect(band.adjusted(0.5, 0.5, -0.5, 0), QColor(240, 215, 70));
    painter.setPen(QPen(QColor(150, 130, 60), qMax(1.0, size / 48.0)));
    for (int line = 0; line < 3; ++line) {
        // At size 48 the three lines sit at y = 20, 27.2 and 34.4 and start at x = 10. The first
        // two end at 38, and the last ends at 26, shorter like a paragraph's last line.
        const qreal y = band.bottom() + note.height() * (0.2 + 0.18 * line);
        const qreal right = note.right() - note.width() * (line == 2 ? 0.45 : 0.15);
        painter.drawLine(QPointF(note.left() + note.width() * 0.15, y), QPointF(right, y));
    }
    return image;
}
