/*
 * Tests the find dialog TfrmFind through a fixture that makes the application, records every
 * FindNext emission and shows the dialog with Execute. Each test drives the dialog by setting the
 * text field and the match-case box, and by clicking or sending key presses directly. It then
 * checks which requests arrived and whether Find Next is enabled. It also checks that hiding and
 * showing again keep the text, selected, and the box state. The dialog is modeless and stays
 * visible after each request, so one fixture can see several steps.
 */
#include "TestApplication.h"
#include "panel/UfrmFind.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The application exists before the dialog, the first member, is made.
struct Application {
    Application() { EnsureApplication(); }
};

// Each Find is a fresh dialog that is already shown and has an empty Requests list, so no text or
// request carries over from another case.
struct Find : Application {
    Find() {
        QObject::connect(&Dialog, &TfrmFind::FindNext, [this](const QString& text, bool match) {
            Requests.emplace_back(text, match);
        });
        // The dialog is visible from here on, which the key-press tests below depend on.
        Dialog.Execute();
    }
    void PressKey(QWidget* target, Qt::Key key) {
        // Only a press is sent, with no release, and sendEvent delivers it synchronously, so the
        // effect can be checked right after the call.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }

    TfrmFind Dialog;
    // One entry per FindNext emission, holding the searched text and the match-case flag in that
    // order.
    std::vector<std::pair<QString, bool>> Requests;
};

TEST(TfrmFind, IsAModelessFindDialog) {
    Find find;
    EXPECT_EQ(find.Dialog.objectName(), QStringLiteral("dlgFind"));
    EXPECT_EQ(find.Dialog.windowTitle(), QStringLiteral("查找"));
    EXPECT_FALSE(find.Dialog.isModal());
    EXPECT_TRUE(find.Dialog.btnFindNext->isDefault());
}

TEST(TfrmFind, FindNextCarriesTheTextAndMatchCase) {
    const struct {
        QString Text;
        bool MatchCase;
        bool ByReturn; // Return in the text field instead of the button
    } cases[] = {
        {QStringLiteral("Note"), false, false},
        {QStringLiteral("Note"), true, false},
        {QStringLiteral("便签 a"), true, true},
        {QStringLiteral(" x "), false, true},
    };
    // Each case uses its own Find, so exactly one request is expected. The Return cases show that
    // the default button fires from inside the text field.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        Find find;
        find.Dialog.edtFind->setText(c.Text);
        find.Dialog.chkMatchCase->setChecked(c.MatchCase);
        if (c.ByReturn)
            find.PressKey(find.Dialog.edtFind, Qt::Key_Return);
        else
            find.Dialog.btnFindNext->click();
        ASSERT_EQ(find.Requests.size(), 1u);
        EXPECT_EQ(find.Requests[0].first, c.Text);
        EXPECT_EQ(find.Requests[0].second, c.MatchCase);
        // Sending a request does not close the dialog.
        EXPECT_TRUE(find.Dialog.isVisible());
    }
}

TEST(TfrmFind, FindNextOnlyWithText) {
    Find find;
    const struct {
        QString Text;
        bool Enabled;
    } steps[] = {
        {QString(), false},
        {QStringLiteral("a"), true},
        {QStringLiteral("ab"), true},
        {QString(), false},
    };
    // The steps run in order on one dialog, so the last step proves that clearing the text
    // disables the button again after it had been enabled.
    for (const auto& step : steps) {
        find.Dialog.edtFind->setText(step.Text);
        EXPECT_EQ(find.Dialog.btnFindNext->isEnabled(), step.Enabled) << step.Text.toStdString();
    }
    // With the text empty, Return in the field must not emit FindNext, even though Find Next is
    // the default button.
    find.PressKey(find.Dialog.edtFind, Qt::Key_Return);
    EXPECT_TRUE(find.Requests.empty());
}

TEST(TfrmFind, CancelHidesAndShowingAgainKeepsTheText) {
    // Both ways of cancelling, button and Escape, are run, each on a fresh dialog.
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape);
        Find find;
        find.Dialog.edtFind->setText(QStringLiteral("kept"));
        find.Dialog.chkMatchCase->setChecked(true);
        if (byEscape)
            find.PressKey(find.Dialog.edtFind, Qt::Key_Escape);
        else
            find.Dialog.btnCancel->click();
        EXPECT_FALSE(find.Dialog.isVisible());
        EXPECT_TRUE(find.Requests.empty());

        // Showing again after a cancel keeps the text and the box state, and selects the whole
        // text so that typing replaces it.
        find.Dialog.Execute();
        EXPECT_TRUE(find.Dialog.isVisible());
        EXPECT_EQ(find.Dialog.edtFind->text(), QStringLiteral("kept"));
        EXPECT_EQ(find.Dialog.edtFind->selectedText(), QStringLiteral("kept"));
        EXPECT_TRUE(find.Dialog.chkMatchCase->isChecked());
        EXPECT_TRUE(find.Dialog.btnFindNext->isEnabled());
    }
}

TEST(TfrmFind, ShowingWhileShownKeepsItOpen) {
    Find find;
    find.Dialog.edtFind->setText(QStringLiteral("abc"));
    // The selection is cleared first, so the check below proves that Execute on a dialog already
    // shown selects the whole text again and does not hide it.
    find.Dialog.edtFind->deselect();
    find.Dialog.Execute();
    EXPECT_TRUE(find.Dialog.isVisible());
    EXPECT_EQ(find.Dialog.edtFind->text(), QStringLiteral("abc"));
    EXPECT_EQ(find.Dialog.edtFind->selectedText(), QStringLiteral("abc"));
}

} // namespace
