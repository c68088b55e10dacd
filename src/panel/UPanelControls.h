#pragma once

#include "session/UTLiveSettings.h"

#include <QKeySequence>
#include <QString>

#include <functional>

#include <cstdint>
#include <string>
#include <utility>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QSpinBox;
class TNotesSession;

// The control panel's client area at 96 dots per inch.
constexpr int PanelClientWidth = 402;
constexpr int PanelClientHeight = 297;

// A control bound to one live setting: it shows the setting's value, writes every change the
// user makes to it, and follows every change made elsewhere (the rules between settings, the
// settings loaded at start-up).
QCheckBox* BoundCheckBox(const char* name, const QString& caption, TLiveSettings& live,
                         bool TAppSettings::*field);
// A grid spacing, within the range the grid formulas allow.
void BindGridSpacing(QSpinBox& box, TLiveSettings& live, int32_t TAppSettings::*field);
QLineEdit* BoundLineEdit(const char* name, TLiveSettings& live, std::string TAppSettings::*field);

// A menu item that runs a command through the session's command runner; with no command, an
// item that does nothing by itself.
QAction* AddCommandItem(QMenu& menu, const char* name, const QString& caption,
                        TNotesSession& session, std::function<void()> command,
                        const QKeySequence& key = {});

// A new control whose object name is its component name, by which tests find it.
template <class T, class... TArgs>
T* Named(const char* name, TArgs&&... args) {
    T* control = new T(std::forward<TArgs>(args)...);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}
