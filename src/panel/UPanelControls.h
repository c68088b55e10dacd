#pragma once

#include "session/UTLiveSettings.h"

#include <QString>

#include <cstdint>
#include <string>
#include <utility>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// The control panel's client area at 96 dots per inch.
constexpr int PanelClientWidth = 402;
constexpr int PanelClientHeight = 297;

// A control bound to one live setting: it shows the setting's value, writes every change the
// user makes to it, and follows every change made elsewhere (the rules between settings, the
// settings loaded at start-up).
void BindCheckBox(QCheckBox& box, TLiveSettings& live, bool TAppSettings::*field);
// A grid spacing, within the range the grid formulas allow.
void BindGridSpacing(QSpinBox& box, TLiveSettings& live, int32_t TAppSettings::*field);
void BindLineEdit(QLineEdit& edit, TLiveSettings& live, std::string TAppSettings::*field);

// A new control whose object name is its component name, by which tests find it.
template <class T, class... TArgs>
T* Named(const char* name, TArgs&&... args) {
    T* control = new T(std::forward<TArgs>(args)...);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}
