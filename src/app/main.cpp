#include "app/UVornApp.h"
#include "colourpicker/qzColorPickerDialog.h"
#include "platform/UAppFolder.h"
#include "platform/UAutostart.h"
#include "platform/UGuardedApplication.h"
#include "platform/UMappedProbe.h"
#include "platform/UProduct.h"
#include "platform/UQtDialogs.h"
#include "platform/UQtPlatform.h"
#include "platform/USessionEnd.h"
#include "platform/USingleInstance.h"
#include "storage/URandom.h"

#include <QDir>

#include <cstdlib>

namespace {

// Notes place themselves by screen coordinates, which only X11 gives to programs: in a Wayland
// session with an X display at hand the program runs through XWayland. With Wayland alone, or
// an X display named that does not answer, Qt's wayland platform runs it, and the compositor
// moves and resizes the notes.
void ChoosePlatform() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") != nullptr)
        setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
}

} // namespace

int main(int argc, char* argv[]) {
    ChoosePlatform();
    TGuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VornNotes"));
    // Ties the windows to the installed menu entry, and so to its icon.
    QApplication::setDesktopFileName(QString::fromLatin1(ProductIconName));
    QApplication::setQuitOnLastWindowClosed(false); // the notes and the tray keep it running
    InstallMappedProbe();
    Randomize();

    TQtPrompt prompt;
    TQtScreens screens;
    TQtClock clock;
    TQtDialogs qtDialogs;
    // Every colour the user chooses goes through the program's own picker, one for all.
    TqzColorPickerDialog dlgColor = ProgramColorDialog();
    TPickerDialogs dialogs(qtDialogs, dlgColor);
    TQtDesktop desktop;
    const std::string appFolder = ComputeAppFolder();
    // A folder named by VORN_HOME that is not there yet is where the user wants the notes.
    QDir().mkpath(QString::fromStdString(appFolder));

    // One copy per notes folder: a second start shows the running copy and ends.
    TSingleInstance instance(appFolder);
    if (!instance.Acquire()) {
        if (!instance.HandOver())
            prompt.ShowMessage("Vorn is already running with the notes in \"" + appFolder + "\" (" +
                               instance.Holder() + ").");
        return EXIT_SUCCESS;
    }

    TVornApp vorn({prompt, screens, clock, dialogs, desktop, appFolder, AutostartFolder()});
    application.SetReporter(
        [&vorn](const std::string& error) { vorn.Session().Commands().Report(error); });
    // Watched before start-up, so that a stop during a start-up message box also saves what
    // there is and ends.
    TSessionEndWatcher sessionEnd;
    QObject::connect(&sessionEnd, &TSessionEndWatcher::SessionEnding,
                     [&vorn] { vorn.EndSession(); });
    QObject::connect(&instance, &TSingleInstance::ShowRequested, [&vorn] { vorn.ShowPanel(); });
    if (!vorn.Start())
        return vorn.Session().ClosingForReal() ? EXIT_SUCCESS : EXIT_FAILURE;
    return QApplication::exec();
}
