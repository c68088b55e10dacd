#pragma once

#include <functional>
#include <string>

class IPrompt;

// The one way the program runs what the user or a timer asks for: every user action, key, menu
// item, tray action, timer tick and start-up step. An error it raises is reported once and the
// action is abandoned; the program goes on.
class TCommandRunner {
public:
    explicit TCommandRunner(IPrompt& prompt) : Prompt_(prompt) {}

    // True when the command ended without an error.
    bool Run(const std::function<void()>& command);
    // An error box, or a line on standard error while the session ends.
    void Report(const std::string& text);

    // Nobody may be there to answer a message box while the session ends.
    void SetSessionEnding(bool ending) { SessionEnding_ = ending; }
    bool SessionEnding() const { return SessionEnding_; }

private:
    IPrompt& Prompt_;
    bool SessionEnding_ = false;
};
