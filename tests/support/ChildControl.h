#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

// A control of a window by its component name; a failure names the control.
template <class T>
T* Child(QObject& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}
