/*
 * The note window, a frameless tool window whose painted title bar, text body and resize grip are
 * children placed by LayOut. Mouse events on the bar and grip come back to the note's Title* and
 * Grip* methods, which either hand the gesture to the compositor or move and resize the window
 * themselves, snapping to other notes and to the monitors' edges. Key releases and file drops in
 * the body reach the note through eventFilter. Menu entries, keys, drops and double clicks run
 * their commands through Host_.RunCommand. IsModified_ marks text not yet written; it is saved
 * before read-only changes, minimizing and deleting. ApplyConfig and FillConfig copy the note's
 * state to and from a TNoteConfig record.
 */
#include "note/UfrmNote.h"

#include "note/UNoteBody.h"
#include "note/UNoteTitle.h"
#include "note/UScreenFunctions.h"
#include "note/UTBoxController.h"
#include "note/qzScreenSnapper.h"
#include "platform/UPlatform.h"
#include "platform/UQtColors.h"
#include "platform/UQtText.h"
#include "storage/UFileUtil.h"
#include "storage/UNoteFiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

// Gives the keyboard focus back to a note once a dialog it opened has closed, so that typing
// goes on where it was.
class TFocusBack {
public:
    // A QPointer rather than a reference, so that a note destroyed while its dialog was open
    // leaves a null pointer here and the destructor does nothing.
    explicit TFocusBack(TfrmNote& note) : Note_(&note) {}
    // Runs however the command's scope ends, including its early returns on a cancelled dialog,
    // and gives focus back only to a note that still exists and is shown.
    ~TFocusBack() {
        if (Note_ && Note_->isVisible())
            Note_->TakeFocus();
    }
    // One guard hands focus back exactly once, so copies are not allowed.
    TFocusBack(const TFocusBack&) = delete;
    TFocusBack& operator=(const TFocusBack&) = delete;

private:
    QPointer<TfrmNote> Note_;
};

// The painted title bar: its events go to the note.
class TTitleBar : public QWidget {
public:
    // A child of the note, so Qt deletes it with the note and the reference never outlives its
    // target. The opaque-paint attribute tells Qt that DrawTitle covers every pixel, so the
    // background is not cleared first.
    TTitleBar(TfrmNote& note) : QWidget(&note), Note_(note) {
        setObjectName(QStringLiteral("pb"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // DrawTitle chooses between the rolled-up and the full title from the note's state.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        Note_.DrawTitle(painter);
    }
    // The press point is in the bar's own coordinates; StartGesture keeps it as DownX_ and DownY_.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            Note_.TitlePress(event->position().toPoint());
    }
    // Every move is passed on, button or not; TitleMove ignores them unless a press started a
    // drag. The global position is used because the bar's own coordinates shift as the window
    // moves.
    void mouseMoveEvent(QMouseEvent* event) override {
        Note_.TitleMove(event->globalPosition().toPoint(), event->modifiers());
    }
    // The local position lets TitleRelease check that the pointer is still over the bar.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            Note_.TitleRelease(event->position().toPoint());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            Note_.TitleDoubleClick();
    }
    // Right-clicking the bar opens the note's menu at the pointer.
    void contextMenuEvent(QContextMenuEvent* event) override {
        Note_.PopupMenu(event->globalPos());
    }

private:
    TfrmNote& Note_;
};

// The resize grip in the bottom-right corner.
class TSizeGrip : public QWidget {
public:
    // A fixed GripSize square; LayOut puts it in the bottom-right corner and keeps it above the
    // body.
    TSizeGrip(TfrmNote& note) : QWidget(&note), Note_(note) {
        setObjectName(QStringLiteral("pbSize"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCursor(Qt::SizeFDiagCursor);
        resize(TfrmNote::GripSize, TfrmNote::GripSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        Note_.DrawGrip(painter);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            Note_.GripPress(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        Note_.GripMove(event->globalPosition().toPoint());
    }
    // Any button's release ends sizing, not only the left one.
    void mouseReleaseEvent(QMouseEvent*) override { Note_.GripRelease(); }

private:
    TfrmNote& Note_;
};

// The menu box reacts to a press anywhere in x 4..16, y 4..16, larger than the drawn box.
bool InMenuBox(int x, int y) {
    // A press at (10, 10) opens the menu; one at (17, 5) does not.
    return x >= 4 && x <= 16 && y >= 4 && y <= 16;
}

// The local files of a drag, in the order they were dropped.
std::vector<std::string> LocalFiles(const QMimeData& data) {
    // URLs that are not local files are skipped, so a drag of only web links gives an empty list,
    // which callers read as nothing to take.
    std::vector<std::string> files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    return files;
}

// The folder part of a file name, ending with the separator.
std::string FolderOf(const std::string& path) {
    // Only '/' is searched for: "/home/a/notes.txt" gives "/home/a/", and a name without any slash
    // gives an empty string.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// Maps a key release to a note command; None means the key is left to others.
TNoteKeyCommand NoteKeyCommand(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    // True only when Shift, Ctrl and Alt are all up; other modifiers are not looked at.
    const bool none = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    switch (key) {
    case Qt::Key_A:
        return ctrl ? TNoteKeyCommand::SelectAll : TNoteKeyCommand::None;
    case Qt::Key_S:
        return ctrl ? TNoteKeyCommand::Save : TNoteKeyCommand::None;
    // F2, F9, F10 and F12 act whatever modifiers are held.
    case Qt::Key_F2:
        return TNoteKeyCommand::ControlPanel;
    case Qt::Key_F4:
        // F4 alone is the control panel's new-note shortcut, which acts on the press.
        return ctrl ? TNoteKeyCommand::Delete : TNoteKeyCommand::None;
    case Qt::Key_F9:
        return TNoteKeyCommand::BackgroundColor;
    case Qt::Key_F10:
        return TNoteKeyCommand::NewRandomColor;
    // Ctrl+F11, also with Shift or Alt, gives Font; plain F11 gives FontColor; Shift+F11 or
    // Alt+F11 alone give nothing.
    case Qt::Key_F11:
        return ctrl   ? TNoteKeyCommand::Font
               : none ? TNoteKeyCommand::FontColor
                      : TNoteKeyCommand::None;
    case Qt::Key_F12:
        return TNoteKeyCommand::NewRandomFontColor;
    default:
        return TNoteKeyCommand::None;
    }
}

// Leaves the note alone while all four corners lie on some monitor's work area, and otherwise
// moves it, keeping its size, onto the nearest monitor.
void BringOntoScreen(TfrmNote& note, const std::vector<TMonitor>& monitors) {
    if (RectOnScreen(monitors, note.x(), note.y(), note.width(), note.height()))
        return;
    // The rectangle has exclusive right and bottom edges: a note at (100, 50) sized 119 by 107
    // becomes {100, 50, 219, 157}.
    const TPoint place = MoveOntoScreen(
        monitors, {note.x(), note.y(), note.x() + note.width(), note.y() + note.height()});
    note.move(place.X, place.Y);
}

TfrmNote::TfrmNote(INoteHost& host)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), Host_(host) {
    setObjectName(QStringLiteral("TfrmNote"));
    // close() therefore deletes the window, so the destructor and Host_.NoteDestroyed follow each
    // closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    // The title bar, body and grip cover the whole window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // The title bar inherits this window font; the body gets its own font from SetBodyFont below.
    setFont(TitleFont());
    pb_ = new TTitleBar(*this);
    mem_ = new TNoteBody(this);
    pbSize_ = new TSizeGrip(*this);
    // The body's events are routed to eventFilter, which takes key releases and file drags before
    // the body handles them.
    mem_->SetPreviewFilter(this);
    setAcceptDrops(true);
    // Only the first change after a save goes through SetModified and its title repaint;
    // TextChanged is emitted on every change.
    connect(mem_, &TNoteBody::TextChanged, this, [this] {
        if (!IsModified_)
            SetModified(true);
        Q_EMIT TextChanged();
    });
    // The note color is set before SetBodyFont, whose ApplyBodyLook uses it; the font color starts
    // at 0.
    SetNoteColor(DefaultNoteColor);
    SetBodyFont("MS Sans Serif", 8, 0);
    resize(119, 107);
}

TfrmNote::~TfrmNote() {
    Host_.NoteDestroyed(*this);
}

// The body holds bare '\n' line ends; the returned text has CRLF and is encoded to bytes, so
// "a\nb" comes back as "a\r\nb".
std::string TfrmNote::Text() const {
    QString text = mem_->Text();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return EncodeText(text);
}

// The inverse of Text: the bytes go through ToCRLF and are decoded, then each CRLF becomes the
// body's '\n'.
void TfrmNote::SetText(const std::string& text) {
    QString body = DecodeText(ToCRLF(text));
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    mem_->SetText(body);
}

QFont TfrmNote::BodyFont() const {
    return mem_->NoteFont();
}

void TfrmNote::SetBodyFont(const std::string& name, int32_t pointSize, TColor color) {
    // One family, commas and all: the constructor taking a QString would split the name at
    // its commas into a list of families.
    QFont font(QStringList{QString::fromStdString(name)});
    // A size of zero or less keeps the font's default point size.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    mem_->SetNoteFont(font);
    // The font color is kept by the note and applied together with the note color.
    FontColor_ = color;
    ApplyBodyLook();
}

// Body background from the note color, text from the font color; called whenever either one
// changes.
void TfrmNote::ApplyBodyLook() {
    mem_->SetColors(ToQColor(NoteColor_), ToQColor(FontColor_));
}

// Unsaved edits are written before the mode changes, so toggling read-only also saves.
void TfrmNote::SetReadOnly(bool readOnly) {
    if (IsModified_)
        SaveText();
    IsReadOnly_ = readOnly;
    mem_->SetReadOnly(readOnly);
}

// overrideWindowFlags changes the flags without the hide and re-parent that setWindowFlags does,
// and the native window, once it exists, gets the same flags directly.
void TfrmNote::SetStayOnTop(bool onTop) {
    IsOnTop_ = onTop;
    // Only the hint changes: the window keeps its place and size and is not activated.
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    overrideWindowFlags(flags);
    if (QWindow* window = windowHandle())
        window->setFlags(flags);
    // The title shows the on-top state, so it is redrawn.
    pbPaint();
}

void TfrmNote::SetModified(bool modified) {
    IsModified_ = modified;
    // The title draws the modified state, so every change of the flag repaints it.
    pbPaint();
}

void TfrmNote::SetNoteColor(TColor color) {
    NoteColor_ = color;
    // The title colors are derived from the note color; repainting the title is left to the
    // caller.
    Colors_ = TitleColorsFor(color);
    ApplyBodyLook();
}

// Callers set IsMinimized_ first, since LayOut and the title painting read it to draw the
// rolled-up square.
void TfrmNote::ShowRolledUp() {
    // The smallest size a compositor's resize keeps to would also keep the note from rolling up.
    setMinimumSize(0, 0);
    // While rolled up, the body is hidden, so hovering the title shows the text's first line
    // instead.
    pb_->setToolTip(QString::fromStdString(FirstLine(Text())));
    mem_->hide();
    pbSize_->hide();
    resize(MinimizedSize, MinimizedSize);
    LayOut();
    pbPaint();
}

// The full size is remembered both for Restore and for FillConfig, which stores it instead of the
// rolled-up square.
void TfrmNote::Minimize() {
    if (IsMinimized_)
        return;
    if (IsModified_)
        SaveText();
    RestoreWidth_ = width();
    RestoreHeight_ = height();
    IsMinimized_ = true;
    ShowRolledUp();
}

void TfrmNote::Restore() {
    if (!IsMinimized_)
        return;
    pb_->setToolTip(QString());
    IsMinimized_ = false;
    // The size is set before the body and grip reappear, and LayOut then places them for that
    // size.
    resize(RestoreWidth_, RestoreHeight_);
    mem_->show();
    pbSize_->show();
    LayOut();
    pbPaint();
}

void TfrmNote::ToggleMinimized() {
    if (IsMinimized_)
        Restore();
    else
        Minimize();
}

// When the note's file is missing, the text and the modified flag stay as they were.
void TfrmNote::LoadText() {
    const std::optional<std::string> text =
        ReadFileIfExists(NoteFileName(Host_.AppFolder(), NoteId_));
    if (!text)
        return;
    SetText(*text);
    SetModified(false);
}

// Writes through the host even when nothing changed, then clears the modified flag.
void TfrmNote::SaveText() {
    Host_.WriteNoteText(NoteId_, Text());
    SetModified(false);
}

void TfrmNote::ApplyConfig(const TNoteConfig& config) {
    // The id comes first, so a save triggered by SetReadOnly below goes to this note's file.
    NoteId_ = config.Id;
    move(config.Left, config.Top);
    // The restore size is set even for a note that is not minimized; a later Minimize replaces it
    // with the size it has then.
    RestoreWidth_ = config.Width;
    RestoreHeight_ = config.Height;
    IsMinimized_ = config.Minimized;
    IsSystemNote_ = config.SystemNote;
    IsChat_ = config.Chat;
    SetReadOnly(config.ReadOnly);
    SetStayOnTop(config.OnTop);
    SetNoteColor(config.Color);
    SetBodyFont(config.FontName, config.FontSize, config.FontColor);
    // The size is applied last, after colors and font, either as the rolled-up square or as the
    // record's size.
    if (IsMinimized_) {
        ShowRolledUp();
    } else {
        resize(config.Width, config.Height);
        pbPaint();
        pbSizePaint();
    }
}

void TfrmNote::FillConfig(TNoteConfig& config) const {
    config.Id = NoteId_;
    // Where the compositor places the windows, the place Qt reports is none the user chose: the
    // record keeps its own, for a desktop that lets the program place the note again.
    if (!CompositorPlaces()) {
        config.Left = x();
        config.Top = y();
    }
    // A rolled-up note stores its full size, so loading the record restores a note of the right
    // size.
    config.Width = IsMinimized_ ? RestoreWidth_ : width();
    config.Height = IsMinimized_ ? RestoreHeight_ : height();
    config.Minimized = IsMinimized_;
    config.SystemNote = IsSystemNote_;
    config.Chat = IsChat_;
    config.ReadOnly = IsReadOnly_;
    config.OnTop = IsOnTop_;
    config.Color = NoteColor_;
    // Family and point size are read back from the body's font rather than kept separately.
    const QFont font = BodyFont();
    config.FontSize = font.pointSize();
    config.FontColor = FontColor_;
    config.FontName = font.family().toStdString();
}

TNoteConfig TfrmNote::CreateConfig() const {
    // A new record starts where the program put the window.
    TNoteConfig config;
    // These are set before FillConfig, so that under a compositor, where FillConfig leaves the
    // place alone, the record still gets where the program put the window.
    config.Left = x();
    config.Top = y();
    FillConfig(config);
    return config;
}

QString TfrmNote::TitleText() const {
    return QString::fromStdString(NoteTitleText(Host_.NotesTitle(), NoteId_, IsSystemNote_));
}

void TfrmNote::pbPaint() {
    UpdateWindowTitle();
    // repaint draws at once rather than queuing an update, and pbPaint also refreshes the window
    // title.
    pb_->repaint();
}

// The window is raised and activated before the body takes focus, so the keys go to this note.
void TfrmNote::TakeFocus() {
    raise();
    activateWindow();
    mem_->setFocus(Qt::OtherFocusReason);
}

void TfrmNote::UpdateWindowTitle() {
    const QString title = TitleText();
    // The title is set only when it differs, which avoids needless title changes on every repaint.
    if (windowTitle() != title)
        setWindowTitle(title);
}

void TfrmNote::SetNoteId(int32_t id) {
    NoteId_ = id;
    UpdateWindowTitle();
}

void TfrmNote::SetSystemNote(bool systemNote) {
    IsSystemNote_ = systemNote;
    UpdateWindowTitle();
}

void TfrmNote::pbSizePaint() {
    // The grip is hidden while rolled up, so it is not painted then.
    if (!IsMinimized_)
        pbSize_->repaint();
}

void TfrmNote::DrawTitle(QPainter& painter) const {
    if (IsMinimized_) {
        // The rolled-up title shows the marks only where the host's options ask for them; the full
        // title always gets the flags.
        DrawMinimizedTitle(painter, Colors_, IsReadOnly_ && Host_.ShowReadOnlyMarks(),
                           IsOnTop_ && Host_.ShowOnTopMarks());
        return;
    }
    DrawNoteTitle(painter, pb_->width(), pb_->height(),
                  {Colors_, IsReadOnly_, IsOnTop_, IsModified_, TitleText()});
}

void TfrmNote::DrawGrip(QPainter& painter) const {
    DrawSizeGrip(painter, Colors_);
}

// Built on first use by NoteMenu; each entry's command runs inside Host_.RunCommand, like the
// keys.
void TfrmNote::BuildMenu() {
    pm_ = new QMenu(this);
    pm_->setObjectName(QStringLiteral("pm"));
    // The keys are the note's own (FormKeyUp); the menu only shows them, after a tab.
    const auto entry = [this](QMenu* menu, const char* name, const char* caption, const char* key,
                              void (TfrmNote::*command)()) {
        QString text = tr(caption);
        // An entry with an empty key has no tab and no shortcut text.
        if (*key != '\0')
            text += QLatin1Char('\t') + QString::fromLatin1(key);
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this,
                [this, command] { Host_.RunCommand([&] { (this->*command)(); }); });
        return action;
    };
    entry(pm_, "pmControlPanel", QT_TR_NOOP("&控制面板"), "F2", &TfrmNote::pmControlPanelClick);
    pm_->addSeparator();
    entry(pm_, "pmSaveVornNote", QT_TR_NOOP("保存这个VornNote"), "Ctrl+S",
          &TfrmNote::pmSaveVornNoteClick);
    entry(pm_, "pmSendNoteOverNetwork", QT_TR_NOOP("通过网络发送这个 Vorn-Note (&S)..."), "F5",
          &TfrmNote::pmSendNoteOverNetworkClick);
    pm_->addSeparator();
    QMenu* appearance = pm_->addMenu(tr("外观（颜色＆字体）(&&A)"));
    appearance->setObjectName(QStringLiteral("pmAppearance"));
    entry(appearance, "pmBackgroundColor", QT_TR_NOOP("背景颜色(&B)"), "F9",
          &TfrmNote::pmBackgroundColorClick);
    entry(appearance, "pmNewRandomColor", QT_TR_NOOP("新的随机颜色(&R)"), "F10",
          &TfrmNote::pmNewRandomColorClick);
    appearance->addSeparator();
    entry(appearance, "pmFont", QT_TR_NOOP("字体(&F)"), "Ctrl+F11", &TfrmNote::pmFontClick);
    entry(appearance, "pmFontColor", QT_TR_NOOP("字体颜色(&O)"), "F11",
          &TfrmNote::pmFontColorClick);
    entry(appearance, "pmNewRandomFontColor", QT_TR_NOOP("新的随机字体颜色(&N)"), "F12",
          &TfrmNote::pmNewRandomFontColorClick);
    pm_->addSeparator();
    entry(pm_, "pmImportTextFile", QT_TR_NOOP("导入文本文件(&I)"), "",
          &TfrmNote::pmImportTextFileClick);
    entry(pm_, "pmExportTextFile", QT_TR_NOOP("导出文本文件(&E)"), "",
          &TfrmNote::pmExportTextFileClick);
    entry(pm_, "cmOpeninDefaultTextEditor", QT_TR_NOOP("打开默认的文本编辑器(&O)"), "",
          &TfrmNote::cmOpeninDefaultTextEditorClick);
    pm_->addSeparator();
    entry(pm_, "pmNewVornNote", QT_TR_NOOP("新建 Vorn-Note(&N)"), "F4",
          &TfrmNote::pmNewVornNoteClick);
    // Chats do not exist: the entry is there, hidden and disabled.
    QAction* chat = pm_->addAction(tr("&新建 Vorn-Chat\tF6"));
    chat->setObjectName(QStringLiteral("pmNewVornChat"));
    chat->setVisible(false);
    chat->setEnabled(false);
    entry(pm_, "pmDelete", QT_TR_NOOP("删除这个便笺(&D)"), "Ctrl+F4", &TfrmNote::pmDeleteClick);
    pm_->addSeparator();
    // Kept so that NoteMenu can set their check marks each time the menu is shown.
    pmReadOnly_ = entry(pm_, "pmReadOnly", QT_TR_NOOP("只读(&R)"), "", &TfrmNote::pmReadOnlyClick);
    pmStayOnTop_ =
        entry(pm_, "pmStayOnTop", QT_TR_NOOP("保持在最前面(&T)"), "", &TfrmNote::pmStayOnTopClick);
    // The click handlers toggle the note's own flags, not the action's check state, and NoteMenu
    // then syncs the marks.
    pmReadOnly_->setCheckable(true);
    pmStayOnTop_->setCheckable(true);
    pm_->addSeparator();
    // Queued: exiting destroys this window, which must not happen inside its own menu.
    QAction* exit = pm_->addAction(tr("退出应用(&X)..."));
    exit->setObjectName(QStringLiteral("pmExitApplication"));
    connect(exit, &QAction::triggered, this, &TfrmNote::pmExitApplicationClick,
            Qt::QueuedConnection);
}

QMenu& TfrmNote::NoteMenu() {
    if (pm_ == nullptr)
        BuildMenu();
    // The flags can change through keys, the config or other notes, so the marks are refreshed on
    // every show.
    pmReadOnly_->setChecked(IsReadOnly_);
    pmStayOnTop_->setChecked(IsOnTop_);
    return *pm_;
}

void TfrmNote::PopupMenu(const QPoint& globalPosition) {
    // popup does not block: MenuRequested is emitted while the menu is still open.
    NoteMenu().popup(globalPosition);
    Q_EMIT MenuRequested(globalPosition);
}

TSnapTargets TfrmNote::SnapTargets(const TSnapSettings& settings) {
    return {settings, Host_.BoxController(), Host_.GetScreenSnapper()};
}

// DownX_ and DownY_ are the press point in the pressed widget's own coordinates, the bar's or the
// grip's.
void TfrmNote::StartGesture(const QPoint& point) {
    DownX_ = point.x();
    DownY_ = point.y();
    // The monitors are asked once per gesture, not on every move.
    if (Host_.SnapSettings().Edges)
        Host_.GetScreenSnapper().Refresh(Host_.Screens().Monitors());
}

void TfrmNote::TitlePress(const QPoint& point) {
    IsDragging_ = true;
    StartGesture(point);
}

bool TfrmNote::CompositorPlaces() const {
    return Host_.Screens().CompositorPlacesWindows();
}

void TfrmNote::TitleMove(const QPoint& globalPoint, Qt::KeyboardModifiers modifiers) {
    if (!IsDragging_)
        return;
    // Under a compositor the window's place is not the program's to set, so the drag is handed
    // over instead of snapping.
    if (CompositorPlaces()) {
        // The compositor takes the pointer until the button is released, so the move starts
        // only once the pointer has left the press point: a click or a double click stays ours.
        const QPoint moved = pb_->mapFromGlobal(globalPoint) - QPoint(DownX_, DownY_);
        if (moved.manhattanLength() < QApplication::startDragDistance())
            return;
        IsDragging_ = false;
        if (QWindow* window = windowHandle())
            window->startSystemMove();
        return;
    }
    // left + (pointer in the bar) - DownX, with the pointer taken on the screen: motion events
    // may still be relative to where the window was before the last move.
    const TSnapSettings settings = Host_.SnapSettings();
    // Computed in 64 bits so the subtraction cannot overflow: with DownX_ 30 and the pointer at
    // global x 500, the unsnapped left is 470 before SnappedPosition adjusts it.
    const TPoint place =
        SnappedPosition(SnapTargets(settings), NoteId_, int64_t{globalPoint.x()} - DownX_,
                        int64_t{globalPoint.y()} - DownY_, width(), height());
    // The offset is measured after snapping, so a move that snaps back to the current place does
    // nothing, not even a group move.
    const int dx = place.X - x();
    const int dy = place.Y - y();
    if (dx == 0 && dy == 0)
        return;
    move(place.X, place.Y);
    // Dragging a rolled-up note with Ctrl held moves the other minimized notes by the same offset,
    // passing this note's id to the host.
    if (IsMinimized_ && modifiers.testFlag(Qt::ControlModifier))
        Host_.MoveMinimizedNotes(dx, dy, NoteId_);
}

void TfrmNote::TitleRelease(const QPoint& point) {
    IsDragging_ = false;
    // A click counts only when released over the bar and not as the end of a double click.
    const bool click = pb_->rect().contains(point) && !DoubleClicked_;
    DoubleClicked_ = false;
    // The menu box test uses the press point, not the release point, and opens the menu at (8, 8)
    // of the note, whatever the pointer's place.
    if (click && InMenuBox(DownX_, DownY_) && !IsMinimized_)
        PopupMenu(mapToGlobal(QPoint(8, 8)));
}

void TfrmNote::TitleDoubleClick() {
    // Makes the release that follows the double click not open the menu.
    DoubleClicked_ = true;
    Host_.RunCommand([this] { ToggleMinimized(); });
}

void TfrmNote::GripPress(const QPoint& point) {
    if (CompositorPlaces()) {
        // The compositor's resize keeps to this minimum; ShowRolledUp clears it again so the note
        // can still roll up.
        setMinimumSize(MinWidth, MinHeight);
        if (QWindow* window = windowHandle())
            window->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        return;
    }
    IsSizing_ = true;
    StartGesture(point);
}

void TfrmNote::GripMove(const QPoint& globalPoint) {
    if (!IsSizing_)
        return;
    // width + (pointer in the grip) - DownX, the grip's left being left + width - 12.
    const TSnapSettings settings = Host_.SnapSettings();
    // With x() 100, DownX_ 5 and the pointer at global x 300, the width is 300 - 100 + 12 - 5 =
    // 207, before SnappedSize adjusts it.
    const TSize size = SnappedSize(SnapTargets(settings), NoteId_, x(), y(),
                                   int64_t{globalPoint.x()} - x() + GripSize - DownX_,
                                   int64_t{globalPoint.y()} - y() + GripSize - DownY_);
    resize(size.Width, size.Height);
}

void TfrmNote::GripRelease() {
    IsSizing_ = false;
}

void TfrmNote::LayOut() {
    if (IsMinimized_) {
        // Rolled up, only the bar is placed, as the whole square; the body and grip are hidden by
        // ShowRolledUp.
        pb_->setGeometry(0, 0, MinimizedSize, MinimizedSize);
        return;
    }
    pb_->setGeometry(0, 0, width(), TitleHeight);
    // The body's height is clamped at zero for windows shorter than the title bar.
    mem_->setGeometry(0, TitleHeight, width(), std::max(0, height() - TitleHeight));
    pbSize_->move(width() - GripSize, height() - GripSize);
    // Raised so the grip stays above the body, which covers the same corner.
    pbSize_->raise();
}

void TfrmNote::resizeEvent(QResizeEvent*) {
    LayOut();
}

void TfrmNote::showEvent(QShowEvent*) {
    LayOut();
    pbPaint();
}

bool TfrmNote::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true consumes key releases that map to a command; others go on to the body.
        return FormKeyUp(key->key(), key->modifiers());
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Files dropped on the editor are the note's, not text to insert.
        auto* drop = static_cast<QDropEvent*>(event);
        // Drags without local files fall through to the base filter and the body's own drop
        // handling, such as inserting text.
        if (LocalFiles(*drop->mimeData()).empty())
            break;
        // Enter and move are accepted so the drop is allowed; the drop itself is handled by the
        // note's dropEvent.
        if (event->type() == QEvent::Drop)
            dropEvent(drop);
        else
            drop->acceptProposedAction();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmNote::keyReleaseEvent(QKeyEvent* event) {
    // Only keys that map to no command are passed on to the base class.
    if (!FormKeyUp(event->key(), event->modifiers()))
        QWidget::keyReleaseEvent(event);
}

void TfrmNote::dragEnterEvent(QDragEnterEvent* event) {
    // Drags without local files are not accepted, so the drop is refused.
    if (!LocalFiles(*event->mimeData()).empty())
        event->acceptProposedAction();
}

void TfrmNote::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    // The paths are taken from the event before the command runs.
    const std::vector<std::string> files = LocalFiles(*event->mimeData());
    Host_.RunCommand([&] { FilesDropped(files); });
}

bool TfrmNote::FormKeyUp(int key, Qt::KeyboardModifiers modifiers) {
    // True is returned for every mapped key, whatever the command then does inside RunCommand.
    const TNoteKeyCommand command = NoteKeyCommand(key, modifiers);
    if (command == TNoteKeyCommand::None)
        return false;
    Host_.RunCommand([&] {
        switch (command) {
        case TNoteKeyCommand::SelectAll:
            mem_->SelectAll();
            break;
        case TNoteKeyCommand::Save:
            pmSaveVornNoteClick();
            break;
        case TNoteKeyCommand::ControlPanel:
            pmControlPanelClick();
            break;
        case TNoteKeyCommand::Delete:
            pmDeleteClick();
            break;
        case TNoteKeyCommand::BackgroundColor:
            pmBackgroundColorClick();
            break;
        case TNoteKeyCommand::NewRandomColor:
            pmNewRandomColorClick();
            break;
        case TNoteKeyCommand::Font:
            pmFontClick();
            break;
        case TNoteKeyCommand::FontColor:
            pmFontColorClick();
            break;
        case TNoteKeyCommand::NewRandomFontColor:
            pmNewRandomFontColorClick();
            break;
        case TNoteKeyCommand::None:
            break;
        }
    });
    return true;
}

void TfrmNote::closeEvent(QCloseEvent* event) {
    // Always accepted; WA_DeleteOnClose then deletes the window after the host has been told.
    event->accept();
    Host_.NoteClosed(*this);
}

void TfrmNote::pmDeleteClick() {
    QString question = tr("Are you sure you want to delete this VornNote?");
    // Read-only notes get a warning line before the question and are always asked, whatever the
    // host's confirm option.
    if (IsReadOnly_)
        question = tr("This is a Read-Only VornNote!\r\n") + question;
    if ((Host_.ConfirmDeletes() || IsReadOnly_) && !Host_.Prompt().Confirm(question.toStdString()))
        return;
    if (IsModified_)
        SaveText();
    // Pending text is saved and the record updated with the note's last state before the note is
    // unregistered.
    Host_.UpdateNoteRecord(*this);
    Host_.UnregisterNote(NoteId_);
    // A rename that fails leaves the file where it is; the note is deleted all the same.
    MoveNoteFileToDeleted(Host_.AppFolder(), NoteId_);
    // Closing also deletes the window, through WA_DeleteOnClose.
    close();
}

void TfrmNote::pmControlPanelClick() {
    Host_.ShowControlPanel();
}

void TfrmNote::pmSaveVornNoteClick() {
    SaveText();
}

void TfrmNote::pmSendNoteOverNetworkClick() {
    const TFocusBack focusBack(*this);
    Host_.SendNote(*this);
}

void TfrmNote::RepaintTitleAndGrip() {
    pbPaint();
    pbSizePaint();
}

void TfrmNote::pmBackgroundColorClick() {
    const TFocusBack focusBack(*this);
    int32_t color = NoteColor_;
    // ChooseColor edits the value in place; a cancelled dialog leaves the color as it was.
    if (!Host_.Dialogs().ChooseColor(color))
        return;
    SetNoteColor(color);
    RepaintTitleAndGrip();
}

void TfrmNote::pmNewRandomColorClick() {
    SetNoteColor(RandomColor());
    RepaintTitleAndGrip();
}

void TfrmNote::pmFontClick() {
    const TFocusBack focusBack(*this);
    const QFont font = BodyFont();
    // The dialog starts from the body's current family, size and the note's font color.
    TFontChoice choice{font.family().toStdString(), font.pointSize(), FontColor_};
    if (Host_.Dialogs().ChooseFont(choice))
        SetBodyFont(choice.Name, choice.Size, choice.Color);
}

void TfrmNote::pmFontColorClick() {
    const TFocusBack focusBack(*this);
    int32_t color = FontColor_;
    if (!Host_.Dialogs().ChooseColor(color))
        return;
    // Only the font color changes; the body font stays as it is.
    FontColor_ = color;
    ApplyBodyLook();
    RepaintTitleAndGrip();
}

void TfrmNote::pmNewRandomFontColorClick() {
    FontColor_ = RandomColor();
    ApplyBodyLook();
    RepaintTitleAndGrip();
}

void TfrmNote::TakeFileText(const std::string& path) {
    // The file's bytes replace the whole body text, through the same CRLF and decoding as SetText.
    SetText(ReadFileBytes(path));
    // The note's own file gets the text at the next save.
    SetModified(false);
}

void TfrmNote::pmImportTextFileClick() {
    const TFocusBack focusBack(*this);
    TFileDialogOptions& dialog = Host_.ImportDialog();
    // The dialog opens in the folder of the last import, and a successful import remembers the new
    // one.
    dialog.InitialDir = Host_.LastImportDir();
    const std::string path = Host_.Dialogs().OpenFile(dialog);
    // An empty path means the dialog was cancelled.
    if (path.empty())
        return;
    TakeFileText(path);
    Host_.SetLastImportDir(FolderOf(path));
}

void TfrmNote::pmExportTextFileClick() {
    const TFocusBack focusBack(*this);
    TFileDialogOptions& dialog = Host_.ExportDialog();
    dialog.InitialDir = Host_.LastExportDir();
    const std::string path = Host_.Dialogs().SaveFile(dialog);
    if (path.empty())
        return;
    // Writes the same CRLF, encoded text that Text gives the note's own file.
    WriteFileAtomic(path, Text());
    Host_.SetLastExportDir(FolderOf(path));
}

void TfrmNote::cmOpeninDefaultTextEditorClick() {
    // Opens the note's own file with the desktop's default application and shows a message if that
    // fails.
    if (!Host_.Desktop().OpenPath(NoteFileName(Host_.AppFolder(), NoteId_)))
        Host_.Prompt().ShowMessage(tr("Cannot open file in external editor").toStdString());
}

void TfrmNote::pmNewVornNoteClick() {
    Host_.CreateNewNoteCommand();
}

void TfrmNote::pmReadOnlyClick() {
    SetReadOnly(!IsReadOnly_);
    // SetReadOnly has already saved pending edits; this repaint shows the new read-only mark.
    pbPaint();
}

void TfrmNote::pmStayOnTopClick() {
    SetStayOnTop(!IsOnTop_);
}

void TfrmNote::pmExitApplicationClick() {
    // Reached through a queued connection, after the menu has closed.
    Host_.ExitCommand();
}

void TfrmNote::FilesDropped(const std::vector<std::string>& paths) {
    if (paths.empty())
        return;
    // A read-only note keeps its text and shows a warning instead.
    if (IsReadOnly_) {
        Host_.Prompt().ShowMessage(
            tr("Warning! This VornNote is Read-Only.\r\nYou cannot overwrite "
               "its contents by dropping a file on to it.")
                .toStdString());
        return;
    }
    // Only the first dropped file is read; the others are ignored.
    TakeFileText(paths.front());
}
