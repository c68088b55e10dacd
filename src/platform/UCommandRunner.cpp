/*
 * Runs a command under a catch-all; Report sends a thrown error to a message box, or to standard
 * error while the session ends.
 */
#include "platform/UCommandRunner.h"

#include "platform/ULanguage.h"
#include "platform/UPlatform.h"

#include <exception>
#include <iostream>

bool TCommandRunner::Run(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        Report(error.what());
    } catch (...) {
        Report(Translate("TCommandRunner", "Unknown error"));
    }
    return false;
}

void TCommandRunner::Report(const std::string& text) {
    if (SessionEnding_)
        std::cerr << "Vorn: " << text << "\n";
    else
        Prompt_.ShowError(text);
}
