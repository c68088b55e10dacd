/*
 * Tests two Qt dialog helpers. QtNameFilters turns "description|patterns" pairs into Qt's
 * ";;"-separated name filter string, and TfrmFontDialog starts from a TFontChoice and hands back a
 * name, size and colour. Each filter string is checked as text, and again by giving it to a
 * non-native QFileDialog and reading the patterns its QFileSystemModel applies for each filter.
 * Every test calls EnsureApplication before any widget is built, since Qt widgets need an
 * application object. The family-changing font tests skip when fewer than two listed families are
 * installed.
 */
#include "TestApplication.h"
#include "platform/UQtDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Patterns = std::vector<std::string>;

// The patterns that a non-native QFileDialog filters by for each of the name filters.
std::vector<Patterns> PatternsAsQtReadsThem(const std::string& filters) {
    // The non-native option makes this a Qt widget dialog with a QFileSystemModel child, which is
    // what the patterns are read back from.
    QFileDialog dialog(nullptr, QString(), QDir::tempPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QString::fromStdString(filters));
    // If no model is found the expectation fails here and an empty list comes back, so every
    // nonempty case also fails its pattern comparison.
    const auto* model = dialog.findChild<QFileSystemModel*>();
    EXPECT_NE(model, nullptr);
    std::vector<Patterns> result;
    if (model == nullptr)
        return result;
    for (const QString& filter : dialog.nameFilters()) {
        // Selecting each filter in turn makes the model take that filter's patterns, so result[i]
        // holds what Qt derived from the i-th filter.
        dialog.selectNameFilter(filter);
        Patterns patterns;
        for (const QString& pattern : model->nameFilters())
            patterns.push_back(pattern.toStdString());
        result.push_back(patterns);
    }
    return result;
}

// Each case gives an input, the expected filter string and the patterns Qt should read from it.
// For example, "Text files|*.txt;*.log" becomes "Text files (*.txt *.log)", because Qt splits
// patterns only at blanks and the ';' has to become a space. A description that already ends in
// exactly its patterns in parentheses is kept as it is; otherwise the patterns are appended.
TEST(QtNameFilters, ConvertsPairsToFiltersThatQtReads) {
    const struct {
        std::string Input;
        std::string Expected;
        std::vector<Patterns> Filtered;
    } cases[] = {
        {"图标文件 (*.ico)|*.ico|所有文件 (*.*)|*.*",
         "图标文件 (*.ico);;所有文件 (*.*)",
         {{"*.ico"}, {"*.*"}}},
        {"Deleted Text Files (*.~txt)|*.~txt", "Deleted Text Files (*.~txt)", {{"*.~txt"}}},
        {"Text files|*.txt;*.log", "Text files (*.txt *.log)", {{"*.txt", "*.log"}}},
        // Qt splits the patterns at blanks only.
        {"Text (*.txt;*.log)|*.txt;*.log", "Text (*.txt *.log)", {{"*.txt", "*.log"}}},
        // Parentheses that name other patterns, or none, stay part of the description.
        {"Text (*.txt)|*.txt;*.log", "Text (*.txt) (*.txt *.log)", {{"*.txt", "*.log"}}},
        {"Notes (old)|*.txt", "Notes (old) (*.txt)", {{"*.txt"}}},
        {" Text | *.txt ; *.log ", "Text (*.txt *.log)", {{"*.txt", "*.log"}}},
        {"|*.txt", "(*.txt)", {{"*.txt"}}},
        // Incomplete pairs and pairs without patterns are left out.
        {"Text|*.txt|All", "Text (*.txt)", {{"*.txt"}}},
        {"Text|*.txt|", "Text (*.txt)", {{"*.txt"}}},
        {"Empty||Text|*.txt", "Text (*.txt)", {{"*.txt"}}},
        {"", "", {}},
    };
    EnsureApplication();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input);
        const std::string filters = QtNameFilters(c.Input);
        EXPECT_EQ(filters, c.Expected);
        // An empty result has no filters to hand to a file dialog; its expected pattern list is
        // empty as well.
        if (!filters.empty()) {
            EXPECT_EQ(PatternsAsQtReadsThem(filters), c.Filtered);
        }
    }
}

// Two families the font dialog lists, so that a change of family shows.
std::vector<QString> TwoFamilies() {
    std::vector<QString> families;
    // Private families are skipped because the font dialog does not list them. The size check
    // stops additions at two, so callers can get zero, one or two families.
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family) && families.size() < 2)
            families.push_back(family);
    return families;
}

// TFontChoice is compared field by field on name, size and colour.
bool SameChoice(const TFontChoice& a, const TFontChoice& b) {
    return a.Name == b.Name && a.Size == b.Size && a.Color == b.Color;
}

// Each case opens the dialog at a starting choice and checks that it comes back unchanged. It then
// changes the family, size and colour and checks that Choice reports all three. The value 0x123456
// is none of the 16 listed colours, so the combo box gets a 17th entry for it.
TEST(TfrmFontDialog, StartsWithTheFontAndColourAndHandsBackChanges) {
    EnsureApplication();
    const std::vector<QString> families = TwoFamilies();
    if (families.size() < 2)
        GTEST_SKIP() << "fewer than two font families installed";
    const std::string first = families[0].toStdString();
    const std::string second = families[1].toStdString();

    const struct {
        TFontChoice Start;
        int Entries; // the 16 colours, and the starting one when it is none of them
        QString ColorName;
    } cases[] = {
        {{first, 14, 0x008080}, 16, QStringLiteral("橄榄色")},
        {{second, 11, 0x0000FF}, 16, QStringLiteral("红色")},
        {{first, 9, 0x123456}, 17, QStringLiteral("当前颜色")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Start.Name + " " + std::to_string(c.Start.Color));
        TfrmFontDialog dialog(c.Start);
        EXPECT_TRUE(SameChoice(dialog.Choice(), c.Start));
        EXPECT_EQ(dialog.cmbColor->count(), c.Entries);
        EXPECT_EQ(dialog.cmbColor->currentText(), c.ColorName);

        dialog.FontPanel->setCurrentFont(QFont(families[1], 20));
        // findData looks up the item whose data is the packed colour value, here 0xFF0000.
        dialog.cmbColor->setCurrentIndex(dialog.cmbColor->findData(0xFF0000));
        EXPECT_TRUE(SameChoice(dialog.Choice(), TFontChoice{second, 20, 0xFF0000}));
        // The extra entry stays, so the starting colour can be chosen again.
        dialog.cmbColor->setCurrentIndex(dialog.cmbColor->count() - 1);
        // With 16 entries the last item is expected to hold 0xFFFFFF; with 17 it is the extra
        // starting colour.
        EXPECT_EQ(dialog.Choice().Color, c.Entries == 17 ? c.Start.Color : 0xFFFFFF);
    }
}

// When the requested family is not installed, the panel shows a different family, yet Choice still
// reports the requested name. The assertion stops the test if that name turns out to be installed.
TEST(TfrmFontDialog, SubstitutedNameIsKeptUnlessAnotherFamilyIsChosen) {
    EnsureApplication();
    const std::vector<QString> families = TwoFamilies();
    if (families.size() < 2)
        GTEST_SKIP() << "fewer than two font families installed";
    TfrmFontDialog dialog({"MS Sans Serif", 8, 0});
    const QString shown = dialog.FontPanel->currentFont().family();
    ASSERT_NE(shown, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(dialog.Choice().Name, "MS Sans Serif");
    // The family picked must differ from the one shown, so that the panel's font actually changes.
    const QString other = families[0] == shown ? families[1] : families[0];
    dialog.FontPanel->setCurrentFont(QFont(other, 8));
    EXPECT_EQ(dialog.Choice().Name, other.toStdString());
}

// A starting size of zero is not passed through: Choice reports at least one point.
TEST(TfrmFontDialog, SizeIsAtLeastOnePoint) {
    EnsureApplication();
    TfrmFontDialog dialog({"Sans", 0, 0});
    EXPECT_GE(dialog.Choice().Size, 1);
}

// Colour values keep red in the low byte, so 0x0000FF is red and 0xFF0000 is blue, and each swatch
// must show the channels swapped into QRgb order. For example, 0x123456 is drawn as qRgb(0x56,
// 0x34, 0x12).
TEST(TfrmFontDialog, ColourSwatchesShowRedInTheLowByte) {
    EnsureApplication();
    const struct {
        int32_t Value;
        QRgb Shown;
        QString Name;
    } cases[] = {
        {0x000080, qRgb(128, 0, 0), QStringLiteral("褐红色")},
        {0x800000, qRgb(0, 0, 128), QStringLiteral("藏青色")},
        {0x0000FF, qRgb(255, 0, 0), QStringLiteral("红色")},
        {0x00FFFF, qRgb(255, 255, 0), QStringLiteral("黄色")},
        {0xFF0000, qRgb(0, 0, 255), QStringLiteral("蓝色")},
        {0xFFFF00, qRgb(0, 255, 255), QStringLiteral("水绿色")},
        {0x123456, qRgb(0x56, 0x34, 0x12), QStringLiteral("当前颜色")},
    };
    TfrmFontDialog dialog({"Sans", 10, 0x123456});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        const int index = dialog.cmbColor->findData(c.Value);
        ASSERT_GE(index, 0);
        EXPECT_EQ(dialog.cmbColor->itemText(index), c.Name);
        // The icon is rendered at 24 by 14 and converted to RGB32 so that pixel() returns a QRgb
        // comparable with qRgb values; the centre pixel is sampled.
        const QImage swatch = dialog.cmbColor->itemIcon(index)
                                  .pixmap(QSize(24, 14))
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(swatch.pixel(swatch.width() / 2, swatch.height() / 2), c.Shown);
    }
}

// Keys that the font panel's controls leave alone close the whole dialog, never only the panel.
TEST(TfrmFontDialog, EscapeAndReturnInThePanelCloseTheDialog) {
    EnsureApplication();
    const struct {
        Qt::Key Key;
        QDialog::DialogCode Result;
    } cases[] = {{Qt::Key_Escape, QDialog::Rejected}, {Qt::Key_Return, QDialog::Accepted}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key);
        TfrmFontDialog dialog({"Sans", 10, 0});
        // The result is set to -1 first, so that no result at all can be told apart from Rejected,
        // which is 0.
        dialog.setResult(-1);
        dialog.show();
        // The key is sent straight to the panel's first line edit. The outer dialog must close
        // with that key's result, while the panel stays visible within it.
        auto* edit = dialog.FontPanel->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        QKeyEvent press(QEvent::KeyPress, c.Key, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        EXPECT_EQ(dialog.result(), c.Result);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(dialog.FontPanel->isVisibleTo(&dialog));
    }
}

// Clicks each standard button of the Buttons box, again starting from result -1 so that an unset
// result shows.
TEST(TfrmFontDialog, OkAcceptsAndCancelRejects) {
    EnsureApplication();
    const struct {
        QDialogButtonBox::StandardButton Button;
        QDialog::DialogCode Result;
    } cases[] = {{QDialogButtonBox::Ok, QDialog::Accepted},
                 {QDialogButtonBox::Cancel, QDialog::Rejected}};
    for (const auto& c : cases) {
        TfrmFontDialog dialog({"Sans", 10, 0});
        dialog.setResult(-1);
        dialog.show();
        dialog.Buttons->button(c.Button)->click();
        EXPECT_EQ(dialog.result(), c.Result);
        EXPECT_FALSE(dialog.isVisible());
    }
}

} // namespace
