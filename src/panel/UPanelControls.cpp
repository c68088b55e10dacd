/*
 * Builds controls that mirror live settings both ways. Follow pushes the current value, and every
 * later change of one field, into the control. A second connection writes each user edit back with
 * TLiveSettings::Set. AddCommandItem builds menu items whose commands run through the session's
 * runner.
 */
#include "panel/UPanelControls.h"

#include "platform/UQtText.h"
#include "session/UTNotesSession.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>

namespace {

// Calls `show` now and whenever the setting changes, for as long as the control lives.
template <class TField, class TShow>
void Follow(QWidget& control, TLiveSettings& live, TField field, TShow show) {
    // Runs once straight away, so the control starts with the current value.
    show();
    // The control is the context object, so the connection ends when the control is destroyed;
    // field and show are copied into the slot.
    QObject::connect(&live, &TLiveSettings::Changed, &control,
                     [field, show](const TSettingField& changed) {
                         if (changed == TSettingField(field))
                             show();
                     });
}

} // namespace

QCheckBox* BoundCheckBox(const char* name, const QString& caption, TLiveSettings& live,
                         bool TAppSettings::*field) {
    QCheckBox* box = Named<QCheckBox>(name, caption);
    // Follow runs before the toggled connection exists, so showing the starting value does not
    // write it back.
    Follow(*box, live, field, [box, &live, field] { box->setChecked(live.Values().*field); });
    QObject::connect(box, &QCheckBox::toggled, &live,
                     [&live, field](bool checked) { live.Set(field, checked); });
    return box;
}

void BindGridSpacing(QSpinBox& box, TLiveSettings& live, int32_t TAppSettings::*field) {
    // Set before the first value is shown, so a value above the spin box's default maximum of 99
    // is not clamped to it.
    box.setRange(TLiveSettings::MinGrid, TLiveSettings::MaxGrid);
    Follow(box, live, field, [&box, &live, field] { box.setValue(live.Values().*field); });
    QObject::connect(&box, &QSpinBox::valueChanged, &live,
                     [&live, field](int value) { live.Set(field, value); });
}

QLineEdit* BoundLineEdit(const char* name, TLiveSettings& live, std::string TAppSettings::*field) {
    QLineEdit* edit = Named<QLineEdit>(name);
    Follow(*edit, live, field, [edit, &live, field] {
        const QString text = DecodeText(live.Values().*field);
        // Setting the same text again would move the cursor while the user types.
        if (edit->text() != text)
            edit->setText(text);
    });
    QObject::connect(edit, &QLineEdit::textChanged, &live,
                     [&live, field](const QString& text) { live.Set(field, EncodeText(text)); });
    return edit;
}

QAction* AddCommandItem(QMenu& menu, const char* name, const QString& caption,
                        TNotesSession& session, std::function<void()> command,
                        const QKeySequence& key) {
    QAction* action = menu.addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    // The menu is the context object, so the connection lasts as long as the menu.
    if (command)
        QObject::connect(action, &QAction::triggered, &menu,
                         [&session, command] { session.Run(command); });
    return action;
}
