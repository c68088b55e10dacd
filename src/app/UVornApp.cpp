#include "app/UVornApp.h"

#include <QCoreApplication>

TVornApp::TVornApp(const TServices& services) : Session_(services) {
    // exit() rather than quit(): it also ends a start-up message box's own event loop.
    QObject::connect(&Session_, &TNotesSession::Ended, &Main_, [] { QCoreApplication::exit(0); });
}

bool TVornApp::Start() {
    // A stop that came during a start-up message box has saved what there was: the start-up
    // goes no further.
    const auto ended = [this] { return Session_.ClosingForReal(); };
    if (!Session_.Open() || ended())
        return false;
    Session_.Run([this] { Main_.PlaceAtStart(); });
    Session_.WelcomeOnFirstStart();
    if (ended())
        return false;
    // The network side comes last, as nothing before it needs it.
    Network_.Start();
    return !ended();
}

void TVornApp::ShowPanel() {
    Session_.Run([this] { Main_.ShowControlPanel(); });
}

void TVornApp::Exit() {
    Session_.ExitCommand();
}

void TVornApp::EndSession() {
    // A second request while the first saves changes nothing.
    if (!Session_.ClosingForReal())
        Session_.EndSession();
}
