/*
 * Checks the about dialog that TfrmAbout builds from a help page address. It checks the fixed
 * texts and modality, and how the address becomes an escaped link. A click on that link is raised
 * as LinkOpened rather than opened by the label. It also checks that OK accepts and hides the
 * dialog, and the colours of the note picture it draws. Each test first calls EnsureApplication,
 * because widgets cannot exist without an application object.
 */
#include "TestApplication.h"
#include "panel/UfrmAbout.h"
#include "platform/UProduct.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QString Page = QStringLiteral("file:///usr/lib/vorn/help/index.html");

TEST(TfrmAbout, ShowsProductCopyrightHelpPageAndFreeware) {
    EnsureApplication();
    TfrmAbout about(Page);
    EXPECT_EQ(about.objectName(), QStringLiteral("frmAbout"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Vorn"));
    EXPECT_TRUE(about.isModal());
    EXPECT_EQ(about.lblProduct->text(), QString::fromStdString(ProductTitle()));
    EXPECT_TRUE(about.lblProduct->font().bold());
    EXPECT_EQ(about.lblCopyright->text(), QStringLiteral("Copyright © 2026 the Vorn developers"));
    EXPECT_EQ(
        about.lblFreeware->text(),
        QStringLiteral("This program is freeware: you may use and pass it on free of charge."));
    // The page's path is shown; a click is handed to the program, which opens pages.
    EXPECT_EQ(about.lblWeb->text(),
              QStringLiteral("<a href=\"%1\">/usr/lib/vorn/help/index.html</a>").arg(Page));
    // With external links off, the label never opens the page itself, so LinkOpened is the only
    // way a click reaches the program.
    EXPECT_FALSE(about.lblWeb->openExternalLinks());
    int opened = 0;
    QObject::connect(&about, &TfrmAbout::LinkOpened, [&opened] { ++opened; });
    Q_EMIT about.lblWeb->linkActivated(Page);
    EXPECT_EQ(opened, 1);
}

TEST(TfrmAbout, PageAddressIsEscapedInTheLink) {
    EnsureApplication();
    // In href the %20, %26 and %22 escapes stay encoded. The shown path is decoded to a blank, an
    // ampersand and a quote, and the last two appear as HTML entities so they cannot break the
    // markup.
    const QString page = QStringLiteral("file:///opt/a%20%26%22b/help/index.html");
    TfrmAbout about(page);
    EXPECT_EQ(about.lblWeb->text(),
              QStringLiteral("<a href=\"file:///opt/a%20%26%22b/help/index.html\">"
                             "/opt/a &amp;&quot;b/help/index.html</a>"));
}

TEST(TfrmAbout, FixedSizeAndOkAccepts) {
    EnsureApplication();
    TfrmAbout about(Page);
    // -1 is not a dialog result, so Accepted afterwards can only come from the OK click.
    about.setResult(-1);
    about.show();
    // Equal minimum and maximum sizes mean the box cannot be resized.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    about.btnOK->click();
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
}

TEST(TfrmAbout, NotePictureIsYellow) {
    EnsureApplication();
    const QImage picture = TfrmAbout::NotePicture(48);
    // The pixel at (24, 30) of the 48-pixel picture must be yellowish: high red and green, low
    // blue. The corner at (0, 0) must be fully transparent.
    const QColor middle = picture.pixelColor(24, 30);
    EXPECT_GT(middle.red(), 200);
    EXPECT_GT(middle.green(), 200);
    EXPECT_LT(middle.blue(), 160);
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
}

} // namespace
