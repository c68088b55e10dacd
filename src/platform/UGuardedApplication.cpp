/*
 * Wraps Qt's event dispatch in a catch-all: an exception from any handler becomes a text for the
 * reporter, or for standard error when none is set, and the event counts as unhandled.
 */
#include "platform/UGuardedApplication.h"

#include "platform/ULanguage.h"

#include <exception>
#include <iostream>

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    std::string error;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& raised) {
        error = raised.what();
    } catch (...) {
        error = Translate("TCommandRunner", "Unknown error");
    }
    if (Reporter_)
        Reporter_(error);
    else
        std::cerr << "Vorn: " << error << "\n";
    return false;
}
