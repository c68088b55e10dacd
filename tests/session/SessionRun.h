#pragma once

#include "FakeProgram.h"
#include "Fakes.h"
#include "TestApplication.h"
#include "note/UfrmNote.h"
#include "session/UTNetworkService.h"
#include "session/UTNotesSession.h"
#include "storage/UNoteFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <string>

// A notes session and its network service over an empty folder whose settings name a user, so
// no welcome note is made; no control panel.
struct SessionRun : FakeProgram {
    explicit SessionRun(const std::string& ini = "[Strings]\r\nsIdentity=tester\r\n") {
        EnsureApplication();
        WriteFixture(Folder.File("vorn.ini"), ini);
        started = Session.Open();
    }

    TfrmNote* AddText(const std::string& text, int32_t left = 10, int32_t top = 20) {
        TfrmNote* note = Session.Factory().CreateNoteWindow(text, left, top, 128, 128, -1, "", -1,
                                                            -1, false, false);
        EXPECT_NE(note, nullptr);
        return note;
    }
    // The receive timer's tick, and the slices it leaves for later turns of the event loop.
    void Receive() {
        Network.timQueueTimer();
        const QDeadlineTimer deadline(30000);
        while (Network.IsReceiving() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(Network.IsReceiving());
    }
    std::string NoteFile(int32_t id) const { return NoteFileName(Folder.Path(), id); }
    std::string IniPath() const { return Folder.File("vorn.ini"); }
    std::string IndexPath() const { return Folder.File("vornnotes.xml"); }

    TNotesSession Session{Services()};
    TNetworkService Network{Session};
    bool started = false;
};
