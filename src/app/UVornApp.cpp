#include "app/UVornApp.h"

#include <QCoreApplication>

TVornApp::TVornApp(const TServices& services) : Session_(services) {
    QObject::connect(&Session_, &TNotesSession::Ended, &Main_, [] { QCoreApplication::quit(); });
}

bool TVornApp::Start() {
    if (!Session_.Open())
        return false;
    Session_.Run([this] { Main_.PlaceAtStart(); });
    Session_.WelcomeOnFirstStart();
    // The network side comes last, as nothing before it needs it.
    Network_.Start();
    return true;
}

void TVornApp::Exit() {
    Session_.ExitCommand();
}

void TVornApp::EndSession() {
    Session_.EndSession();
}
