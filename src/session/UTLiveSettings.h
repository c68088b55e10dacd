#pragma once

#include "storage/UTAppSettings.h"

#include <QObject>

#include <type_traits>
#include <utility>

// The settings in force. The control panel's controls write to it as they change and follow
// its changes; note windows, snapping, the note factory and the commands read it at the moment
// they need a setting. The rules between settings live here.
class TLiveSettings : public QObject {
    Q_OBJECT

public:
    // The grid spacing the formulas can divide by.
    static constexpr int32_t MinGrid = 1;
    static constexpr int32_t MaxGrid = 1000;

    const TAppSettings& Values() const { return Values_; }

    // A new value for one setting, then the rules: grid snapping excludes edge and note
    // snapping, the grid spacing stays within MinGrid .. MaxGrid. Changed follows for every
    // setting that took a new value.
    template <class T>
    void Set(T TAppSettings::*field, std::type_identity_t<T> value) {
        if constexpr (std::is_same_v<T, int32_t>)
            value = Allowed(field, value);
        if (Values_.*field == value)
            return;
        Values_.*field = std::move(value);
        Q_EMIT Changed(field);
        FollowRules(field);
    }

    // Every setting in the order of the settings table, each through Set, so that the rules
    // settle the same way as when the controls were set one by one.
    void Assign(const TAppSettings& settings);

Q_SIGNALS:
    void Changed(const TSettingField& field);

private:
    static int32_t Allowed(int32_t TAppSettings::*field, int32_t value);
    void FollowRules(const TSettingField& field);

    TAppSettings Values_;
};
