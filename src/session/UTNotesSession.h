#pragma once

#include "note/UTBoxController.h"
#include "note/UfrmNote.h"
#include "note/qzScreenSnapper.h"
#include "platform/UCommandRunner.h"
#include "platform/UPlatform.h"
#include "session/UColorSchemes.h"
#include "session/UNoteArrangement.h"
#include "session/UNoteFactory.h"
#include "session/UTAutosaver.h"
#include "session/UTLiveSettings.h"
#include "session/UTNoteRegistry.h"
#include "storage/UGraphics.h"
#include "storage/UNoteFiles.h"
#include "storage/UTConfigurationManager.h"
#include "storage/qzRegVal.h"

#include <QImage>
#include <QObject>
#include <QRect>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The welcome note of the first start, lines joined by CR LF.
std::string WelcomeNoteText();

// The notes session: the settings, the note store, the note numbers, the registry of open note
// windows and the note factory, with everything the program does over them. It is no window:
// the control panel is a view over it, and it asks for windows only through its signals.
class TNotesSession : public QObject, public INoteHost {
    Q_OBJECT

public:
    explicit TNotesSession(const TServices& services);
    // Closes every note window; each brings its record up to date once more.
    ~TNotesSession() override;

    const TServices& Services() const { return Services_; }
    TCommandRunner& Commands() { return Runner_; }
    // Runs a command through the one command runner; true when it succeeded.
    bool Run(const std::function<void()>& command) { return Runner_.Run(command); }

    TLiveSettings& Live() { return Live_; }
    const TAppSettings& Settings() const { return Live_.Values(); }
    TqzRegVal& Ini() { return Ini_; }
    TConfigurationManager& Store() { return *Store_; }
    bool HasStore() const { return Store_ != nullptr; }
    TNoteCounter& NoteNumbers() { return NoteNumbers_; }
    TNoteRegistry& Registry() { return Registry_; }
    const std::vector<TfrmNote*>& Notes() const { return Registry_.Notes(); }
    TNoteFactory& Factory() { return Factory_; }
    // What new records take from the stored settings and the primary screen.
    TNoteDefaults NoteDefaults() const;
    bool AtNoteLimit() const { return Registry_.Count() >= static_cast<size_t>(MaxNoteWindows); }
    bool ClosingForReal() const { return ClosingForReal_; }

    // The start-up steps, in the order the program runs them. Open: temporaries left by killed
    // writes, the settings, the note store, a window for every note file, and a log line when
    // the compositor places the windows. False when the program cannot run (no note store can
    // be had); the reason has been shown.
    bool Open();
    // When no user name is stored: the login name becomes the identity and the welcome note
    // is made.
    void WelcomeOnFirstStart();

    // Appends the window; when the store has no record for its number, one is made from it.
    void RegisterNote(TfrmNote& note);
    void UpdateAllNoteRecords();
    // Saves the text of every window whose text is marked as modified.
    void SaveModifiedNotes();
    // The live settings into the settings store (what the windows hold is asked for first).
    void StoreSettings();
    // StoreSettings, then the settings file.
    void SaveSettings();
    // Records from the windows, then the notes index.
    void SaveIndex();
    // Modified note texts, settings, the notes index: each attempted whatever became of the
    // others; one Exception names every failure.
    void SaveEverything();
    // The save command: modified texts, records and the index; not the settings.
    void SaveAllNotesNow();
    // The session ends or the program is told to stop: everything is saved, failures go to
    // standard error, then Ended.
    void EndSession();

    // Restores and raises every note holding the text; a message when none does.
    void FindInNotes(const std::string& text, bool matchCase);
    // The undelete command, and what it does with the chosen deleted note file.
    void UndeleteCommand();
    void UndeleteFile(const std::string& path);
    void OpenNotesFolder();
    // The help page installed in the program's folder, as a file address, with "#fragment"
    // when a fragment is given.
    std::string HelpPageUrl(const std::string& fragment = {}) const;
    // Opens the help page with the desktop's browser; a message when it is not there. That the
    // browser could not be started is not reported: the user sees none come up.
    void OpenHelpPage(const std::string& fragment = {});
    // The default font of new notes, saved at once.
    void SetDefaultFont(const TFontChoice& font);
    // The tray icon chooser; a file that cannot be loaded as an icon changes nothing.
    void ChooseTrayIcon();

    void MinimizeAllNotes();
    void RestoreAllNotes();
    void ShowLostNotes();
    // The arrangement commands: every note rolls up, then the rolled-up notes become a block
    // snapped to the grid as the settings say.
    using TArrangement = void (*)(std::vector<TNotePlace>&, bool, int32_t, int32_t);
    void ArrangeNotes(TArrangement arrange);

    // The colour schemes. The gradient's two ends, random at every start.
    TColor GradientStart() const { return GradientStart_; }
    TColor GradientEnd() const { return GradientEnd_; }
    void SetGradient(TColor start, TColor end);
    // The colour dialog for one end of the gradient.
    void ChooseGradientEnd(TGradientEnd end);
    void RandomizeGradient();
    // The colours of the first and the last note become the ends.
    void GradientFromNotes();
    // Each note in turn takes the next colour of the gradient from c1 to c2.
    void ApplyGradient(TColor c1, TColor c2);
    // Every note darker or brighter by the amount.
    void ShiftNoteColors(int amount);
    // Every note takes a brightened average of the desktop under the left end of its title bar.
    void TakeDesktopColors();
    void TakeDesktopColor(TfrmNote& note);
    // The rectangle of the screen whose colour a note takes: 17 pixels of its title bar.
    static QRect DesktopColorArea(const TfrmNote& note);
    // The desktop's pixels in rectangles of screen coordinates, one image each; a null image
    // where they cannot be had. Tests put their own desktop here.
    using TDesktopGrabber = std::function<std::vector<QImage>(const std::vector<QRect>&)>;
    void SetDesktopGrabber(TDesktopGrabber grabber) { GrabDesktop_ = std::move(grabber); }

    // INoteHost
    IPrompt& Prompt() override { return Services_.Prompt; }
    IDialogs& Dialogs() override { return Services_.Dialogs; }
    IDesktop& Desktop() override { return Services_.Desktop; }
    IScreens& Screens() override { return Services_.Screens; }
    bool RunCommand(const std::function<void()>& command) override;
    TFileDialogOptions& ImportDialog() override { return dlgOpen_; }
    TFileDialogOptions& ExportDialog() override { return dlgSave_; }
    std::string LastImportDir() const override { return Settings().LastImportDir; }
    void SetLastImportDir(const std::string& folder) override;
    std::string LastExportDir() const override { return Settings().LastExportDir; }
    void SetLastExportDir(const std::string& folder) override;
    const std::string& AppFolder() const override { return Services_.AppFolder; }
    std::string NotesTitle() const override { return Settings().NotesTitle; }
    bool ShowReadOnlyMarks() const override { return Settings().ShowReadOnly; }
    bool ShowOnTopMarks() const override { return Settings().ShowOnTop; }
    bool ConfirmDeletes() const override { return Settings().ConfirmDeletes; }
    void UpdateNoteRecord(const TfrmNote& note) override;
    void WriteNoteText(int32_t id, const std::string& text) override;
    void UnregisterNote(int32_t id) override;
    void NoteClosed(TfrmNote& note) override;
    void NoteDestroyed(TfrmNote& note) override;
    TSnapSettings SnapSettings() const override;
    const TBoxController& BoxController() const override { return BoxController_; }
    // The one snapper of the program, made and refreshed from the monitors on first use.
    TScreenSnapper& GetScreenSnapper() override;
    void MoveMinimizedNotes(int32_t dx, int32_t dy, int32_t id) override;
    void ShowControlPanel() override { Q_EMIT ShowPanelRequested(); }
    // A new empty note from the factory; errors are reported.
    void CreateNewNoteCommand() override;
    void SendNote(TfrmNote& note) override { Q_EMIT SendNoteRequested(note); }
    // Saves everything and ends the session; when saving fails the program goes on, so the user
    // may try again.
    void ExitCommand() override;

Q_SIGNALS:
    void ShowPanelRequested();
    void SendNoteRequested(TfrmNote& note);
    // Everything is saved and the program may end.
    void Ended();
    // The settings are about to be stored: what only the windows know (the panel's place,
    // whether the program listens) goes into the live settings now.
    void SettingsStoring();
    // A command changed the notes' places or colours at once.
    void NotesChanged();
    // A line for the log: what the program cannot do on this desktop.
    void LogLine(const std::string& text);
    void GradientChanged();

private:
    void LoadSettings();
    void OpenNoteFiles();
    void ScanDeletedNoteFiles();
    void SettingChanged(const TSettingField& field);
    void TakeColorFrom(TfrmNote& note, const QImage& desktop);

    TServices Services_;
    TCommandRunner Runner_{Services_.Prompt};
    TqzRegVal Ini_;
    TLiveSettings Live_;
    TNoteCounter NoteNumbers_;
    std::unique_ptr<TConfigurationManager> Store_;
    TNoteRegistry Registry_;
    TBoxController BoxController_{Registry_};
    std::unique_ptr<TScreenSnapper> ScreenSnapper_;
    TNoteFactory Factory_{*this};
    // The import and export dialogs' settings, kept between runs.
    TFileDialogOptions dlgOpen_;
    TFileDialogOptions dlgSave_;
    TFileDialogOptions dlgOpenIcon_;
    bool ClosingForReal_ = false;
    bool SettingsLoaded_ = false;
    TColor GradientStart_ = 0;
    TColor GradientEnd_ = 0;
    TDesktopGrabber GrabDesktop_;
    TAutosaver Autosaver_{*this}; // last: it writes what the others hold
};
