#pragma once

#include <QDialog>

class QImage;
class QLabel;
class QPushButton;

// The about box: product, version, copyright and a link to the help page.
class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    // `helpPageUrl` is the help page's file address, shown as its path; a click on it is
    // LinkOpened, for the program to open the page the way it opens every page.
    explicit TfrmAbout(const QString& helpPageUrl, QWidget* parent = nullptr);

    // The picture beside the texts: a yellow note with a title band and a few lines of text.
    static QImage NotePicture(int size);

    QLabel* imgNote;
    QLabel* lblProduct;
    QLabel* lblCopyright;
    QLabel* lblWeb;
    QLabel* lblFreeware;
    QPushButton* btnOK;

Q_SIGNALS:
    void LinkOpened();
};
