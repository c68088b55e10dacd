#pragma once

#include "ChildControl.h"
#include "FakeProgram.h"
#include "Fakes.h"
#include "TestApplication.h"
#include "note/UfrmNote.h"
#include "panel/UfrmMain.h"
#include "session/UTNetworkService.h"
#include "session/UTNotesSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A started program, the control panel over its session and network service, in an empty
// folder whose settings name a user, so no welcome note is made. It starts as the program does.
struct Panel : FakeProgram {
    explicit Panel(const std::string& ini = "[Strings]\r\nsIdentity=tester\r\n",
                   const std::string& vornHome = {}) {
        EnsureApplication();
        VornHome = vornHome;
        WriteFixture(IniPath(), ini);
        Start();
    }

    // The program as a start on the folder makes it.
    void Start() {
        Session_ = std::make_unique<TNotesSession>(Services());
        Network_ = std::make_unique<TNetworkService>(*Session_);
        Main_ = std::make_unique<TfrmMain>(*Session_, *Network_);
        started = Session_->Open();
        if (started) {
            Main_->PlaceAtStart();
            Session_->WelcomeOnFirstStart();
            Network_->Start();
        }
    }
    // The program ends as on a kill, without storing anything more, and starts again on the
    // same folder.
    void Restart() {
        Main_.reset();
        Network_.reset();
        Session_.reset();
        Start();
    }

    std::string IniPath() const { return Folder.File("vorn.ini"); }
    std::string IndexPath() const { return Folder.File("vornnotes.xml"); }
    TNotesSession& Session() { return *Session_; }
    TNetworkService& Network() { return *Network_; }
    TfrmMain& Main() { return *Main_; }
    const TAppSettings& Settings() { return Session_->Settings(); }
    TfrmNote* AddNote(int32_t left, int32_t top) {
        TfrmNote* note = Session_->Factory().CreateNoteWindow("text", left, top, 128, 128, -1, "",
                                                              -1, -1, false, false);
        EXPECT_NE(note, nullptr);
        return note;
    }
    // A control of the panel by its component name.
    template <class T>
    T* Find(const char* name) {
        return Child<T>(Main(), name);
    }

    // The session last: its note windows go after the panel that shows them.
    std::unique_ptr<TNotesSession> Session_;
    std::unique_ptr<TNetworkService> Network_;
    std::unique_ptr<TfrmMain> Main_;
    bool started = false;
};
