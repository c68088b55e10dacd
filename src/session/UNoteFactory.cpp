#include "session/UNoteFactory.h"

#include "note/UScreenFunctions.h"
#include "note/UfrmNote.h"
#include "platform/ULanguage.h"
#include "platform/UPlatform.h"
#include "session/UTNotesSession.h"
#include "storage/UFileUtil.h"

#include <memory>

std::string NoteLimitMessage() {
    return FormatText(Translate("TNoteFactory", "Cannot create more than %1 windows."),
                      {std::to_string(MaxNoteWindows)});
}

TfrmNote* TNoteFactory::CreateNoteWindow(const std::string& text, int32_t left, int32_t top,
                                         int32_t width, int32_t height, TColor color,
                                         const std::string& fontName, int32_t fontSize,
                                         TColor fontColor, bool readOnly, bool onTop) {
    if (Session_.AtNoteLimit()) {
        Session_.Prompt().ShowMessage(NoteLimitMessage());
        return nullptr;
    }
    const TAppSettings& settings = Session_.Settings();
    auto note = std::make_unique<TfrmNote>(Session_);
    note->SetNoteId(Session_.NoteNumbers().NextNoteId());
    note->SetText(text);
    if (color == -1)
        color = settings.RandomColor ? RandomColor() : DefaultNoteColor;
    note->SetNoteColor(color);
    note->resize(width, height);
    note->move(left, top);
    note->SetBodyFont(fontName.empty() ? settings.DefaultFontName : fontName,
                      fontSize == -1 ? settings.DefaultFontSize : fontSize,
                      fontColor == -1 ? settings.DefaultFontColor : fontColor);
    note->SetSystemNote(false);
    note->SetReadOnly(readOnly);
    note->SetStayOnTop(onTop);
    // A note that arrives or opens never takes the focus from what the user is doing; the
    // new-note command gives it to its note itself.
    note->setAttribute(Qt::WA_ShowWithoutActivating);
    note->show();
    TfrmNote& registered = *note.release(); // the session keeps it from here on
    Session_.RegisterNote(registered);
    registered.SaveText(); // every new note exists on disk from its creation
    return &registered;
}

TfrmNote* TNoteFactory::CreateNewNote(const std::string& text) {
    const TNoteDefaults defaults = Session_.NoteDefaults();
    const int32_t top = RandomTop(defaults, DefaultNoteSize);
    const int32_t left = RandomLeft(defaults, DefaultNoteSize);
    return CreateNoteWindow(text, left, top, DefaultNoteSize, DefaultNoteSize, -1, "", -1, -1,
                            false, false);
}

TfrmNote* TNoteFactory::CreateCenteredNote(const std::string& text, int32_t width, int32_t height) {
    const TScreenSize screen = Session_.Screens().PrimaryScreenSize();
    return CreateNoteWindow(text, (screen.Width - width) / 2, (screen.Height - height) / 2, width,
                            height, -1, "", -1, -1, false, false);
}

TfrmNote* TNoteFactory::CreateReceivedNote(const std::string& text, const TNoteConfig& config) {
    const TNoteDefaults defaults = Session_.NoteDefaults();
    const int32_t top = RandomTop(defaults, DefaultNoteSize);
    const int32_t left = RandomLeft(defaults, DefaultNoteSize);
    // A peer's size is made sane by the rule of the notes index: a note that covers the desktop
    // or has no size at all would also be saved so, and come back at every start.
    TNoteConfig sane = config;
    sane.Left = left;
    sane.Top = top;
    ClampNotePlace(Session_.Screens().Monitors(), sane);
    return CreateNoteWindow(text, sane.Left, sane.Top, sane.Width, sane.Height, sane.Color,
                            sane.FontName, sane.FontSize, sane.FontColor, sane.ReadOnly,
                            sane.OnTop);
}

TfrmNote* TNoteFactory::CreateNoteFromFile(const std::string& path) {
    std::string text;
    if (FileExists(path))
        text = JoinLinesCRLF(SplitLines(ReadFileBytes(path)));
    return CreateNewNote(text);
}

TfrmNote& TNoteFactory::OpenNoteWindow(int32_t id) {
    auto note = std::make_unique<TfrmNote>(Session_);
    const TNoteConfig* stored = Session_.Store().Get(id);
    TNoteConfig config =
        stored != nullptr ? *stored : TNoteConfig::CreateWithId(Session_.NoteDefaults(), id);
    // The index may come from anywhere: a size or place no screen can show is made sane here,
    // and the window's sane state is what the next save writes back.
    ClampNotePlace(Session_.Screens().Monitors(), config);
    note->SetNoteId(id);
    note->LoadText();
    note->ApplyConfig(config);
    note->show();
    TfrmNote& registered = *note.release();
    Session_.RegisterNote(registered);
    return registered;
}
