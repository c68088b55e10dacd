#include "platform/UCommandRunner.h"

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
        Report("Unknown error");
    }
    return false;
}

void TCommandRunner::Report(const std::string& text) {
    if (SessionEnding_)
        std::cerr << "Vorn: " << text << "\n";
    else
        Prompt_.ShowError(text);
}
