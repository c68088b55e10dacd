/*
 * Carries the session's behaviour: start-up from the files in the application folder, keeping the
 * registry, the note store and the autosaver in step as windows come and go, the save points, the
 * reactions to setting changes and the commands over all notes. Open runs first: it loads the
 * settings, opens the note store and makes a window for each note file, and later saves depend on
 * the SettingsLoaded_ flag and the store it sets. The methods that write note files or the index
 * call Autosaver_.Finish first, so no pending autosave lands after them. Failures go through the
 * command runner or are collected by TFailures, so one failing file does not stop the rest.
 */
#include "session/UTNotesSession.h"

#include "session/UFailures.h"

#include "note/UScreenFunctions.h"
#include "platform/UAppFolder.h"
#include "platform/UAutostart.h"
#include "platform/ULanguage.h"
#include "platform/UProduct.h"
#include "platform/UQtText.h"
#include "platform/USystem.h"
#include "session/UNotesList.h"
#include "storage/UConvert.h"
#include "storage/UFileUtil.h"
#include "storage/URandom.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace {

// The desktop's pixels behind the program's own windows: the notes show themselves, each over
// its own spot, and maybe the control panel, so every window in the way steps aside while the
// screen is read.
std::vector<QImage> GrabDesktopBehindWindows(const std::vector<QRect>& areas) {
    // Wayland gives programs no pixels of the screen: the windows stay where they are, since
    // one hidden and shown again would be placed anew by the compositor.
    QScreen* primary = QGuiApplication::primaryScreen();
    // A one-pixel grab that comes back null is taken as a desktop that gives no pixels. Every area
    // then gets a null image, no window is hidden, and the result still has one entry per area.
    if (primary == nullptr || primary->grabWindow(0, 0, 0, 1, 1).isNull())
        return std::vector<QImage>(areas.size());
    // Only windows overlapping some requested area are hidden; the others stay where they are.
    const auto inTheWay = [&areas](const QRect& window) {
        return std::any_of(areas.begin(), areas.end(),
                           [&window](const QRect& area) { return window.intersects(area); });
    };
    // Remembered before anything is hidden, so the focus can be given back afterwards.
    QWidget* active = QApplication::activeWindow();
    std::vector<QWidget*> hidden;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && inTheWay(window->frameGeometry())) {
            hidden.push_back(window);
            window->hide();
        }
    }
    if (!hidden.empty()) {
        // Long enough for the window system to draw what was behind them, and never longer.
        QElapsedTimer waited;
        waited.start();
        // Non-input events run for 250 ms so the window system can repaint what was behind. User
        // input is held back, so a click cannot land while the windows are hidden.
        while (waited.elapsed() < 250)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 25);
    }
    std::vector<QImage> images;
    images.reserve(areas.size());
    for (const QRect& area : areas) {
        // The screen is picked by the area's top-left corner, and the area is clipped to that
        // screen. grabWindow takes coordinates relative to the screen: an area at x 2000 on a
        // screen starting at x 1920 is grabbed from x 80.
        QScreen* screen = QGuiApplication::screenAt(area.topLeft());
        const QRect bounds = screen != nullptr ? screen->geometry() : QRect();
        const QRect inside = area.intersected(bounds);
        // An area that falls off its screen gets a null image, so images still pair with areas
        // index for index.
        if (inside.isEmpty()) {
            images.emplace_back();
            continue;
        }
        images.push_back(screen
                             ->grabWindow(0, inside.x() - bounds.x(), inside.y() - bounds.y(),
                                          inside.width(), inside.height())
                             .toImage());
    }
    for (QWidget* window : hidden) {
        // Every window except the one that was active comes back without taking activation, so
        // showing them does not shuffle the focus.
        window->setAttribute(Qt::WA_ShowWithoutActivating, window != active);
        window->show();
    }
    // The focus is handed back only when the active window was one of those hidden.
    if (active != nullptr && std::find(hidden.begin(), hidden.end(), active) != hidden.end()) {
        active->raise();
        active->activateWindow();
    }
    return images;
}

} // namespace

std::string WelcomeNoteText() {
    // Translated in the TNotesSession context, so a translation catalogue can replace the whole
    // text.
    return QCoreApplication::translate(
               "TNotesSession",
               "Welcome to Vorn v2.04b\r\n"
               "\r\n"
               "[F2] opens Control Panel to configure Vorn\r\n"
               "[F4] creates a new note on your desktop\r\n"
               "Right-Click on the title bar to display a menu of available options.\r\n"
               "Double-Click on the title bar to minimize/restore a note\r\n"
               "\r\n"
               "We hope you will find Vorn one of the most useful applications ever made!\r\n"
               "Enjoy!\r\n"
               "\r\n"
               "Vorn is made by a small team for the Linux desktop.")
        .toStdString();
}

// The desktop grabber defaults to the real one above; tests may swap it with SetDesktopGrabber.
TNotesSession::TNotesSession(const TServices& services)
    : Services_(services), Ini_(services.Prompt, services.AppFolder),
      GrabDesktop_(&GrabDesktopBehindWindows) {
    DeclareApplicationSettings(Ini_);
    dlgOpen_ = {tr("导入文本文件").toStdString(),
                tr("Text Files (*.txt)|*.txt|All Files (*.*)|*.*").toStdString(), "txt", ""};
    // The export dialog shares the import dialog's filter.
    dlgSave_ = {tr("导出文本文件").toStdString(), dlgOpen_.Filter, "txt", ""};
    dlgOpenIcon_ = {tr("选择工具箱任务栏图标").toStdString(),
                    tr("图标文件 (*.ico)|*.ico|所有文件 (*.*)|*.*").toStdString(), "ico", ""};
    // Live setting changes, removed windows and NotesChanged all reach the autosaver, so each of
    // them leads to a later save.
    connect(&Live_, &TLiveSettings::Changed, this,
            [this](const TSettingField& field) { SettingChanged(field); });
    connect(&Registry_, &TNoteRegistry::Removed, this, [this] { Autosaver_.RecordsChanged(); });
    connect(this, &TNotesSession::NotesChanged, this, [this] { Autosaver_.RecordsChanged(); });
}

bool TNotesSession::RunCommand(const std::function<void()>& command) {
    // A note's own commands change its colour, font or flags: the index is looked at soon.
    const bool succeeded = Run(command);
    // The autosaver is told even when the command failed.
    Autosaver_.RecordsChanged();
    return succeeded;
}

TNotesSession::~TNotesSession() {
    // The loop ends only because each deleted window leaves the registry. Taking the back keeps
    // the rows of the other windows unchanged.
    while (!Registry_.Notes().empty())
        delete Registry_.Notes().back(); // leaves the registry on destruction
}

TNoteDefaults TNotesSession::NoteDefaults() const {
    return ReadNoteDefaults(Ini_, Services_.Screens);
}

// ---- start-up ---------------------------------------------------------------------------------

bool TNotesSession::Open() {
    ClosingForReal_ = false;
    GradientStart_ = RandomColor();
    GradientEnd_ = RandomColor();

    // A write cut short by a kill or a power cut leaves its temporary file; the file itself is
    // whole, old or new, and the temporary only a copy.
    RemoveStaleTemporaries(AppFolder(), [](const std::string& name) {
        // Only the files the program writes atomically in the application folder are matched here;
        // in the notes folder, any name carrying a note number is matched.
        return name == "vorn.ini" || name == NotesIndexName || name == "addrbook.txt" ||
               name == "addrbook-sent.txt";
    });
    RemoveStaleTemporaries(NotesFolder(AppFolder()),
                           [](const std::string& name) { return NoteIdFromFileName(name) >= 0; });

    // Settings that cannot be read are reported; the program goes on with what was read.
    Run([this] { Ini_.Load(); });
    // Each Run reports its own failure, so settings that fail to load still let the store step
    // run.
    Run([this] { LoadSettings(); });

    // A note store that cannot be opened ends start-up with false; Run has already shown the
    // reason.
    const bool stored = Run([this] {
        Store_ = OpenNoteStore(
            AppFolder() + NotesIndexName, [this] { return NoteDefaults(); }, Prompt(),
            Services_.Clock);
    });
    if (!stored)
        return false;
    // Numbers from live note files and then from deleted ones are all passed to
    // NoteNumbers_.Raise.
    OpenNoteFiles();
    ScanDeletedNoteFiles();
    // The autosaver starts only after every window from the files has been opened.
    Autosaver_.Start();
    if (Screens().CompositorPlacesWindows()) {
        const QString notice =
            tr("On Wayland the compositor places the notes: snapping, arranging, restoring the "
               "places of notes and taking the desktop's colours are not available.");
        // Also for whoever started the program from a terminal.
        qInfo().noquote() << notice;
        Q_EMIT LogLine(EncodeText(notice));
    }
    return true;
}

void TNotesSession::LoadSettings() {
    // QDir::mkdir fails quietly when the folder already exists, so this runs on every start.
    QDir().mkdir(QString::fromStdString(NotesFolder(AppFolder())));
    TAppSettings settings = ReadAppSettings(Ini_);
    if (settings.ICODir.empty())
        settings.ICODir = AppFolder() + "tray_icons";
    // A tray icon whose file no longer exists is forgotten rather than loaded.
    if (!settings.TrayIcon.empty() && !FileExists(settings.TrayIcon))
        settings.TrayIcon.clear();
    Live_.Assign(settings);
    // Set only after the assignment: if reading throws, the flag stays false and SaveSettings will
    // not overwrite the file with defaults.
    SettingsLoaded_ = true;
}

void TNotesSession::OpenNoteFiles() {
    // The monitors are read once and used for every note brought on screen.
    const std::vector<TMonitor> monitors = Screens().Monitors();
    for (const std::string& name : ListNoteFiles(AppFolder(), false)) {
        const int32_t id = NoteIdFromFileName(name);
        if (id != -1) {
            // A note whose file cannot be read is reported; the others still open.
            Run([&] { BringOntoScreen(Factory_.OpenNoteWindow(id), monitors); });
        }
        NoteNumbers_.Raise(id);
    }
}

void TNotesSession::ScanDeletedNoteFiles() {
    for (const std::string& name : ListNoteFiles(AppFolder(), true))
        NoteNumbers_.Raise(NoteIdFromFileName(name));
}

void TNotesSession::WelcomeOnFirstStart() {
    // An empty identity marks a first start. Storing the login name means a later start, once the
    // settings are saved, makes no second welcome note.
    if (!Settings().Identity.empty())
        return;
    std::string name = LoginUserName();
    if (name.empty())
        name = "unknown";
    Live_.Set(&TAppSettings::Identity, name);
    // The welcome note is 400 by 200, centred.
    Run([this] { Factory_.CreateCenteredNote(WelcomeNoteText(), 400, 200); });
}

// ---- the registry and the save points ---------------------------------------------------------

void TNotesSession::RegisterNote(TfrmNote& note) {
    Registry_.Add(note);
    Autosaver_.Watch(note);
    Autosaver_.RecordsChanged();
    // A record is made only once the store exists and only for a number it lacks, so a note opened
    // from an existing record keeps it.
    if (Store_ && !Store_->Contains(note.NoteId()))
        Store_->Add(note.NoteId(), note.CreateConfig());
}

void TNotesSession::UnregisterNote(int32_t id) {
    // The note's file may be moved next: no autosave of it may land after that.
    Autosaver_.Finish();
    // Only the registry entry goes; the store's record is not touched here.
    if (TfrmNote* note = Registry_.Find(id))
        Registry_.Remove(*note);
}

void TNotesSession::NoteClosed(TfrmNote& note) {
    NoteDestroyed(note);
}

void TNotesSession::NoteDestroyed(TfrmNote& note) {
    // A window that never made it into the registry has no state worth keeping.
    if (!Registry_.Contains(note))
        return;
    // The record takes the window's last state before the window leaves the list, so the next
    // index save still has it.
    UpdateNoteRecord(note);
    Registry_.Remove(note);
}

void TNotesSession::UpdateNoteRecord(const TfrmNote& note) {
    // Without a store, or without a record for that number, nothing is written. FillConfig copies
    // the window's state into the stored record in place.
    if (!Store_)
        return;
    if (TNoteConfig* record = Store_->Get(note.NoteId()))
        note.FillConfig(*record);
}

void TNotesSession::UpdateAllNoteRecords() {
    for (const TfrmNote* note : Notes())
        UpdateNoteRecord(*note);
}

void TNotesSession::WriteNoteText(int32_t id, const std::string& text) {
    Autosaver_.Finish();
    WriteFileAtomic(NoteFileName(AppFolder(), id), text);
}

void TNotesSession::SaveModifiedNotes() {
    Autosaver_.Finish();
    std::vector<TfrmNote*> notes;
    std::vector<TFileWrite> writes;
    // notes[i] and writes[i] are filled together, so each result of the single WriteFilesAtomic
    // call maps back to its window.
    for (TfrmNote* note : Notes()) {
        if (note->IsModified()) {
            notes.push_back(note);
            writes.push_back({NoteFileName(AppFolder(), note->NoteId()), note->Text(), {}});
        }
    }
    // With no modified note, nothing is written at all.
    if (writes.empty())
        return;
    WriteFilesAtomic(writes);
    // Exactly the notes whose files were written lose their mark; every failure is reported.
    TFailures failures;
    for (size_t i = 0; i < writes.size(); ++i) {
        // A note whose write failed keeps its modified mark, so the next save tries it again.
        if (writes[i].Error.empty())
            notes[i]->SetModified(false);
        else
            failures.Add(writes[i].Error);
    }
    failures.Raise();
}

void TNotesSession::StoreSettings() {
    // Emitted first, so the windows put what only they know into the live settings before those
    // are written.
    Q_EMIT SettingsStoring();
    WriteAppSettings(Settings(), Ini_);
}

void TNotesSession::SaveSettings() {
    // Before the settings are read, the live ones are defaults that must not replace the file.
    if (!SettingsLoaded_)
        return;
    StoreSettings();
    Ini_.Save();
}

void TNotesSession::SaveIndex() {
    Autosaver_.Finish();
    UpdateAllNoteRecords();
    if (Store_)
        Store_->Save();
}

void TNotesSession::SaveEverything() {
    // Each file is attempted whatever became of the others, so one that cannot be written
    // costs only its own changes.
    TFailures failures;
    failures.Attempt([this] { SaveModifiedNotes(); });
    failures.Attempt([this] { SaveSettings(); });
    failures.Attempt([this] { SaveIndex(); });
    failures.Raise();
}

void TNotesSession::SaveAllNotesNow() {
    TFailures failures;
    failures.Attempt([this] { SaveModifiedNotes(); });
    failures.Attempt([this] { SaveIndex(); });
    failures.Raise();
}

void TNotesSession::ExitCommand() {
    ClosingForReal_ = true;
    // ClosingForReal_ is set while the save runs and reset only on failure; Ended is emitted only
    // after a successful save.
    if (!Run([this] { SaveEverything(); })) {
        ClosingForReal_ = false; // the user may try again
        return;
    }
    Q_EMIT Ended();
}

void TNotesSession::EndSession() {
    ClosingForReal_ = true;
    // The runner is told the session is ending before the save, so it reports that save's failures
    // the ending way. Ended follows whatever the save did.
    Runner_.SetSessionEnding(true);
    Run([this] { SaveEverything(); });
    Q_EMIT Ended();
}

// ---- settings ---------------------------------------------------------------------------------

void TNotesSession::SettingChanged(const TSettingField& field) {
    Autosaver_.SettingsChanged();
    // Every change reaches the autosaver first. The title setting repaints every note; the
    // read-only and on-top marks repaint only the rolled-up ones.
    if (field == TSettingField(&TAppSettings::NotesTitle))
        Registry_.RepaintTitles(false);
    else if (field == TSettingField(&TAppSettings::ShowReadOnly) ||
             field == TSettingField(&TAppSettings::ShowOnTop))
        Registry_.RepaintTitles(true);
    else if (field == TSettingField(&TAppSettings::Startup) && !Services_.AutostartFolder.empty()) {
        // Failures are not reported: the setting still says what the user wants at the next
        // start, which writes the entry again.
        if (Settings().Startup)
            WriteAutostartEntry(Services_.AutostartFolder,
                                EncodeText(QCoreApplication::applicationFilePath()),
                                "Vorn - Qwerl Software", Services_.VornHome);
        else
            RemoveAutostartEntry(Services_.AutostartFolder);
    }
}

void TNotesSession::SetLastImportDir(const std::string& folder) {
    Live_.Set(&TAppSettings::LastImportDir, folder);
    // Written into the settings store at once as the direct part; the file itself is saved later.
    WriteAppSettings(Settings(), Ini_, TSettingsPart::Direct);
}

void TNotesSession::SetLastExportDir(const std::string& folder) {
    Live_.Set(&TAppSettings::LastExportDir, folder);
    WriteAppSettings(Settings(), Ini_, TSettingsPart::Direct);
}

void TNotesSession::SetDefaultFont(const TFontChoice& font) {
    Live_.Set(&TAppSettings::DefaultFontName, font.Name);
    Live_.Set(&TAppSettings::DefaultFontSize, font.Size);
    Live_.Set(&TAppSettings::DefaultFontColor, font.Color);
    WriteAppSettings(Settings(), Ini_, TSettingsPart::Direct);
    // Unlike the import and export folders, the font is also written to the file at once.
    Ini_.Save();
}

void TNotesSession::ChooseTrayIcon() {
    TFileDialogOptions options = dlgOpenIcon_;
    options.InitialDir = Settings().ICODir;
    const std::string chosen = Dialogs().OpenFile(options);
    // An empty path means the dialog was cancelled.
    if (chosen.empty())
        return;
    const QString path = DecodeText(chosen);
    QImageReader reader(path);
    // The check runs before any setting changes, so a file no image reader can handle leaves the
    // icon as it was.
    if (!reader.canRead())
        throw Exception(FormatText(tr("Cannot load the icon \"%1\": %2").toStdString(),
                                   {chosen, EncodeText(reader.errorString())}));
    Live_.Set(&TAppSettings::TrayIcon, chosen);
    // The folder kept for the next choice is the chosen file's absolute folder with a trailing
    // slash.
    Live_.Set(&TAppSettings::ICODir, EncodeText(QFileInfo(path).absolutePath()) + "/");
    SaveSettings();
}

// ---- commands over the notes ------------------------------------------------------------------

void TNotesSession::CreateNewNoteCommand() {
    // What the user types next belongs in the note just asked for.
    Run([this] {
        // The factory may return no note, and then there is nothing to focus.
        if (TfrmNote* note = Factory_.CreateNewNote(""))
            note->TakeFocus();
    });
}

TSnapSettings TNotesSession::SnapSettings() const {
    const TAppSettings& s = Settings();
    return {s.SnapGrid, s.SnapEdges, s.SnapNotes, s.GridX, s.GridY};
}

TScreenSnapper& TNotesSession::GetScreenSnapper() {
    // Made on first use; the monitors are read only at that point.
    if (!ScreenSnapper_) {
        ScreenSnapper_ = std::make_unique<TScreenSnapper>();
        ScreenSnapper_->Refresh(Screens().Monitors());
    }
    return *ScreenSnapper_;
}

void TNotesSession::MoveMinimizedNotes(int32_t dx, int32_t dy, int32_t id) {
    Registry_.MoveMinimizedNotes(dx, dy, id);
}

void TNotesSession::MinimizeAllNotes() {
    Registry_.MinimizeAll();
}

void TNotesSession::RestoreAllNotes() {
    Registry_.RestoreAll();
}

void TNotesSession::ShowLostNotes() {
    Registry_.ShowLostNotes(Screens().Monitors());
}

void TNotesSession::ArrangeNotes(TArrangement arrange) {
    // Rolling up saves modified texts; a note that cannot be saved stops the command before
    // anything moves.
    MinimizeAllNotes();
    const std::vector<TfrmNote*> notes = Notes();
    std::vector<TNotePlace> places;
    places.reserve(notes.size());
    // The places pair with the notes index for index; arrange rewrites them in place, and each
    // window then moves to its own entry.
    for (const TfrmNote* note : notes)
        places.push_back({note->geometry().x(), note->geometry().y()});
    const TSnapSettings snap = SnapSettings();
    arrange(places, snap.Grid, snap.GridX, snap.GridY);
    for (size_t i = 0; i < notes.size(); ++i)
        notes[i]->move(places[i].Left, places[i].Top);
    Q_EMIT NotesChanged();
}

void TNotesSession::FindInNotes(const std::string& text, bool matchCase) {
    bool found = false;
    // Through ForEachNote, a note that fails to restore or raise does not stop the search in the
    // others.
    Registry_.ForEachNote([&](TfrmNote& note) {
        if (!NoteMatches(note.Text(), text, matchCase))
            return;
        found = true;
        if (note.IsMinimized())
            note.Restore();
        note.raise();
    });
    if (!found)
        Prompt().ShowMessage(NoMatchMessage(text, matchCase));
}

void TNotesSession::UndeleteCommand() {
    const std::string filter = dlgOpen_.Filter;
    // The filter is switched to deleted files for this dialog only and put back both on return and
    // on any exception. InitialDir keeps the notes folder.
    dlgOpen_.Filter = "Deleted Text Files (*.~txt)|*.~txt";
    dlgOpen_.InitialDir = NotesFolder(AppFolder());
    try {
        const std::string chosen = Dialogs().OpenFile(dlgOpen_);
        if (!chosen.empty())
            UndeleteFile(chosen);
    } catch (...) {
        dlgOpen_.Filter = filter;
        throw;
    }
    dlgOpen_.Filter = filter;
}

void TNotesSession::UndeleteFile(const std::string& path) {
    // Finished before any file is renamed into a note file's place.
    Autosaver_.Finish();
    const int32_t id = NoteIdFromFileName(path);
    // A name without a number must not become a note file of number -1.
    if (id == -1) {
        Prompt().ShowMessage(UndeleteWithoutNumberMessage(path));
        Factory_.CreateNoteFromFile(path);
        return;
    }
    const std::string noteFile = NoteFileName(AppFolder(), id);
    // The deleted file comes back as its own note only when its number is free. Deleted file 12
    // becomes note 12's file only if note 12's file does not exist; otherwise it opens as a new
    // note from its text.
    if (FileExists(noteFile)) {
        Factory_.CreateNoteFromFile(path);
        return;
    }
    // If the rename fails, the user is told and the text still opens as a new note.
    if (!RenameFile(path, noteFile)) {
        Prompt().ShowMessage(UndeleteRenameFailedMessage(path, noteFile));
        Factory_.CreateNoteFromFile(path);
        return;
    }
    TfrmNote& note = Factory_.OpenNoteWindow(id);
    if (note.IsMinimized())
        note.Restore();
    BringOntoScreen(note, Screens().Monitors());
}

void TNotesSession::OpenNotesFolder() {
    const std::string folder = NotesFolder(AppFolder());
    if (!Desktop().OpenPath(folder))
        Prompt().ShowMessage(FormatText(tr("Cannot open Folder \"%1\"").toStdString(), {folder}));
}

std::string TNotesSession::HelpPageUrl(const std::string& fragment) const {
    // fromLocalFile plus FullyEncoded gives a file address with spaces and other special
    // characters escaped; a fragment such as "snap" is added as "#snap".
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(Services_.ProgramFolder + HelpPageName));
    if (!fragment.empty())
        url.setFragment(QString::fromStdString(fragment));
    return url.toString(QUrl::FullyEncoded).toStdString();
}

void TNotesSession::OpenHelpPage(const std::string& fragment) {
    const std::string page = Services_.ProgramFolder + HelpPageName;
    if (!FileExists(page)) {
        Prompt().ShowMessage(
            FormatText(tr("The help page \"%1\" is not installed.").toStdString(), {page}));
        return;
    }
    Desktop().OpenUrl(HelpPageUrl(fragment));
}

// ---- colour schemes ---------------------------------------------------------------------------

void TNotesSession::SetGradient(TColor start, TColor end) {
    GradientStart_ = start;
    GradientEnd_ = end;
    Q_EMIT GradientChanged();
}

void TNotesSession::ChooseGradientEnd(TGradientEnd end) {
    int32_t color = end == TGradientEnd::Start ? GradientStart_ : GradientEnd_;
    // The dialog opens at that end's current colour and writes the choice into color; cancelling
    // leaves both ends unchanged.
    if (!Dialogs().ChooseColor(color))
        return;
    if (end == TGradientEnd::Start)
        SetGradient(color, GradientEnd_);
    else
        SetGradient(GradientStart_, color);
}

void TNotesSession::RandomizeGradient() {
    // Drawn in its own statement, because the order of two RandomColor calls in one argument list
    // would be unspecified.
    const TColor start = RandomColor();
    SetGradient(start, RandomColor());
}

void TNotesSession::GradientFromNotes() {
    if (Notes().empty())
        return;
    // First and last in registry order, that is, the oldest and the newest open window.
    SetGradient(Notes().front()->NoteColor(), Notes().back()->NoteColor());
}

void TNotesSession::ApplyGradient(TColor c1, TColor c2) {
    const std::vector<TfrmNote*> notes = Notes();
    if (notes.empty())
        return;
    // One colour per note, given out in registry order.
    const std::vector<TColor> colors = GradientColors(c1, c2, notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        notes[i]->SetNoteColor(colors[i]);
        notes[i]->pbPaint();
        notes[i]->pbSizePaint();
    }
    Q_EMIT NotesChanged();
}

void TNotesSession::ShiftNoteColors(int amount) {
    for (TfrmNote* note : Notes()) {
        // Each note is shifted from its own current colour, not from a common base.
        note->SetNoteColor(ShiftColor(note->NoteColor(), amount));
        note->update();
    }
    Q_EMIT NotesChanged();
}

QRect TNotesSession::DesktopColorArea(const TfrmNote& note) {
    // A rolled-up note gives a square MinimizedSize on a side; an open note gives a strip of its
    // title bar's height. The width is MinimizedSize in both cases.
    const int height = note.IsMinimized() ? TfrmNote::MinimizedSize : TfrmNote::TitleHeight;
    // Notes have no frame: the window's place is that of its title bar.
    return {note.geometry().topLeft(), QSize(TfrmNote::MinimizedSize, height)};
}

void TNotesSession::TakeColorFrom(TfrmNote& note, const QImage& desktop) {
    if (desktop.isNull())
        return; // nothing to match: the note keeps its colour
    // Converted to 8-bit RGB, so AverageColor gets three bytes per pixel with rows bytesPerLine
    // apart, padding included.
    const QImage rgb = desktop.convertToFormat(QImage::Format_RGB888);
    const std::optional<TColor> average =
        AverageColor({rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine()});
    // No average leaves the colour as it is; otherwise the note takes the average brightened by
    // 40.
    if (average)
        note.SetNoteColor(ShiftColor(*average, +40));
}

void TNotesSession::TakeDesktopColor(TfrmNote& note) {
    const std::vector<QImage> desktop = GrabDesktop_({DesktopColorArea(note)});
    // A grabber that returns no image leaves the note's colour unchanged.
    TakeColorFrom(note, desktop.empty() ? QImage() : desktop.front());
    Q_EMIT NotesChanged();
}

void TNotesSession::TakeDesktopColors() {
    const std::vector<TfrmNote*> notes = Notes();
    if (notes.empty())
        return;
    std::vector<QRect> areas;
    areas.reserve(notes.size());
    for (const TfrmNote* note : notes)
        areas.push_back(DesktopColorArea(*note));
    // One grab for all notes: they are moved out of the way only once.
    const std::vector<QImage> desktop = GrabDesktop_(areas);
    for (size_t i = 0; i < notes.size(); ++i) {
        // If the grabber returns fewer images than areas, the notes past the end keep their
        // colours.
        TakeColorFrom(*notes[i], i < desktop.size() ? desktop[i] : QImage());
        notes[i]->pbPaint();
        notes[i]->pbSizePaint();
    }
    Q_EMIT NotesChanged();
}
