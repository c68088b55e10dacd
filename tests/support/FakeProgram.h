#pragma once

#include "Fakes.h"
#include "platform/UPlatform.h"

// A notes folder, a start-at-login folder, a program folder and fake platform services, handed
// to a program run as it would get the real ones.
struct FakeProgram {
    TServices Services() {
        return {Prompt,        Screens,          Clock,          Dialogs, Desktop,
                Folder.Path(), Autostart.Path(), Program.Path(), VornHome};
    }

    TempFolder Folder;
    FakePrompt Prompt;
    FakeScreens Screens;
    FakeClock Clock;
    FakeDialogs Dialogs;
    FakeDesktop Desktop;
    TempFolder Autostart;
    // Where the program file is (the help page is beside it); empty.
    TempFolder Program;
    // VORN_HOME as the program would have been started with it; unset.
    std::string VornHome;
};
