#include "app/UVornApp.h"
#include "colourpicker/qzColorPickerDialog.h"
#include "platform/UAppFolder.h"
#include "platform/UAutostart.h"
#include "platform/UGuardedApplication.h"
#include "platform/UMappedProbe.h"
#include "platform/UProduct.h"
#include "platform/UQtDialogs.h"
#include "platform/UQtLanguage.h"
#include "platform/UQtPlatform.h"
#include "platform/USessionEnd.h"
#include "platform/USingleInstance.h"
#include "storage/URandom.h"

#include <QDir>

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace {

// Notes place themselves by screen coordinates, which only X11 gives to programs: in a Wayland
// session with an X display at hand the program runs through XWayland. With Wayland alone, or
// an X display named that does not answer, Qt's wayland platform runs it, and the compositor
// moves and resizes the notes.
void ChoosePlatform() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") != nullptr)
        setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
}

// The options answered without a window or a display; every other argument goes to Qt.
// Returns true when one was answered and the program ends.
bool AnswerCommandLine(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--notes-folder") {
            // The folder this start would use, whether or not it exists yet.
            std::cout << FolderForDisplay(ComputeAppFolder()) << std::endl;
            return true;
        }
        if (option == "--version") {
            std::cout << ProductTitle() << std::endl;
            return true;
        }
        if (option == "--help") {
            std::cout << "Usage: vorn [--notes-folder | --version | --help]\n"
                         "Sticky notes on the desktop.\n"
                         "  --notes-folder  print the folder of the notes and settings, and end\n"
                         "  --version       print the version, and end\n"
                         "  --help          print this text, and end\n"
                         "The notes live in $VORN_HOME when it is set; else beside the program "
                         "when a notes\n"
                         "index is there; else in $XDG_DATA_HOME/vorn (~/.local/share/vorn).\n"
                      << "Help page: " << ProgramFolder() << HelpPageName << std::endl;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    if (AnswerCommandLine(argc, argv))
        return std::cout ? EXIT_SUCCESS : EXIT_FAILURE;
    ChoosePlatform();
    TGuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VornNotes"));
    // Ties the windows to the installed menu entry, and so to its icon.
    QApplication::setDesktopFileName(QString::fromLatin1(ProductIconName));
    QApplication::setQuitOnLastWindowClosed(false); // the notes and the tray keep it running
    InstallTranslations(ProgramTranslationsFolder());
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
    const TAppFolder found = FindAppFolder();
    const std::string& appFolder = found.Path;
    // A folder named by VORN_HOME, or the data folder at the first start, that is not there
    // yet is where the notes go.
    QDir().mkpath(QString::fromStdString(appFolder));

    // One copy per notes folder: a second start shows the running copy and ends.
    TSingleInstance instance(appFolder);
    if (!instance.Acquire()) {
        if (!instance.HandOver())
            prompt.ShowMessage(QCoreApplication::translate(
                                   "main", "Vorn is already running with the notes in \"%1\" (%2).")
                                   .arg(QString::fromStdString(appFolder),
                                        QString::fromStdString(instance.Holder()))
                                   .toStdString());
        return EXIT_SUCCESS;
    }

    // Started at login, the program finds the same folder: by the same rule, or through the
    // VORN_HOME it was started with.
    const std::string vornHome = found.Source == TAppFolderSource::VornHome ? appFolder : "";
    TVornApp vorn({prompt, screens, clock, dialogs, desktop, appFolder, AutostartFolder(),
                   ProgramFolder(), vornHome});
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
