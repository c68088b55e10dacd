/*
 * Stands in for the program around a note in tests, serving both as the note's host and as the
 * registry of boxes that snapping reads. Queries return public fields that a test may set before
 * it makes a note. Reports from the note (commands, record updates, closes, destroys, minimized
 * moves) append to public vectors that the test checks afterwards. Note text goes to real files
 * under a temporary program folder. The constructor creates that folder's notes folder, and
 * NoteFile and RemoveNotesFolder let a test read or remove what was written.
 */
#pragma once

#include "Fakes.h"
#include "note/UTBoxController.h"
#include "note/UfrmNote.h"
#include "note/qzScreenSnapper.h"
#include "platform/UCommandRunner.h"
#include "storage/UFileUtil.h"
#include "storage/UNoteFiles.h"
#include "storage/UTAppSettings.h"

#include <QDir>

#include <array>
#include <string>
#include <vector>

// The program around a note: a program folder with its notes folder, the title template, the
// mark and snapping settings, other notes to snap to; it records what the note reports.
class FakeHost : public INoteHost, public IBoxRegistry {
public:
    // The body runs after every member is built, so Folder already has its path when the notes
    // folder is made inside it.
    FakeHost() { QDir().mkdir(QString::fromStdString(NotesFolder(Folder.Path()))); }

    IPrompt& Prompt() override { return Prompter; }
    IDialogs& Dialogs() override { return Dialog; }
    IDesktop& Desktop() override { return Shell; }
    IScreens& Screens() override { return Monitors; }
    bool RunCommand(const std::function<void()>& command) override { return Runner.Run(command); }
    std::string LastImportDir() const override { return Settings.LastImportDir; }
    void SetLastImportDir(const std::string& folder) override { Settings.LastImportDir = folder; }
    std::string LastExportDir() const override { return Settings.LastExportDir; }
    void SetLastExportDir(const std::string& folder) override { Settings.LastExportDir = folder; }
    TFileDialogOptions& ImportDialog() override { return Import; }
    TFileDialogOptions& ExportDialog() override { return Export; }
    TSnapSettings SnapSettings() const override { return Snap; }
    const TBoxController& BoxController() const override { return Boxes; }
    TScreenSnapper& GetScreenSnapper() override { return Snapper; }
    void MoveMinimizedNotes(int32_t dx, int32_t dy, int32_t id) override {
        // One entry per call, kept as {dx, dy, id} in call order.
        MovedMinimized.push_back({dx, dy, id});
    }
    void ShowControlPanel() override { Commands.push_back("panel"); }
    void CreateNewNoteCommand() override { Commands.push_back("new"); }
    void SendNote(TfrmNote& note) override {
        // A note with id 7 records "send 7".
        Commands.push_back("send " + std::to_string(note.NoteId()));
    }
    void ExitCommand() override { Commands.push_back("exit"); }
    int GetBoxCount() const override { return static_cast<int>(Others.size()); }
    // The index is not checked, so callers must keep it from 0 to below GetBoxCount.
    TBox GetBox(int index) const override { return Others[static_cast<size_t>(index)]; }
    const std::string& AppFolder() const override { return Folder.Path(); }
    std::string NotesTitle() const override { return Title; }
    bool ShowReadOnlyMarks() const override { return ShowReadOnly; }
    bool ShowOnTopMarks() const override { return ShowOnTop; }
    bool ConfirmDeletes() const override { return Confirm; }
    void UpdateNoteRecord(const TfrmNote& note) override { Updated.push_back(note.NoteId()); }
    void WriteNoteText(int32_t id, const std::string& text) override {
        // The note's text lands in the same file that NoteFile(id) names, so a test can read back
        // what was saved.
        WriteFileAtomic(NoteFileName(AppFolder(), id), text);
    }
    void UnregisterNote(int32_t id) override { Unregistered.push_back(id); }
    void NoteClosed(TfrmNote& note) override { Closed.push_back(note.NoteId()); }
    void NoteDestroyed(TfrmNote& note) override { Destroyed.push_back(note.NoteId()); }

    std::string NoteFile(int32_t id) const { return NoteFileName(Folder.Path(), id); }
    bool RemoveNotesFolder() const {
        return QDir(QString::fromStdString(NotesFolder(Folder.Path()))).removeRecursively();
    }

    TempFolder Folder;
    FakePrompt Prompter;
    FakeDialogs Dialog;
    FakeDesktop Shell;
    FakeScreens Monitors;
    // Members are built in declaration order, so Prompter exists before Runner is given it.
    TCommandRunner Runner{Prompter};
    TAppSettings Settings;
    TFileDialogOptions Import{"导入文本文件", "Text Files (*.txt)|*.txt", "txt", ""};
    TFileDialogOptions Export{"导出文本文件", "Text Files (*.txt)|*.txt", "txt", ""};
    // No snapping unless a test turns it on.
    TSnapSettings Snap{false, false, false, 8, 8};
    std::vector<TBox> Others;
    // Boxes takes this host as its registry, so the boxes it sees are the ones a test puts in
    // Others.
    TBoxController Boxes{*this};
    TScreenSnapper Snapper;
    // One {dx, dy, id} per MoveMinimizedNotes call.
    std::vector<std::array<int32_t, 3>> MovedMinimized;
    std::vector<std::string> Commands;
    std::string Title = "Vorn [$id$]";
    bool ShowReadOnly = true;
    bool ShowOnTop = true;
    bool Confirm = false;
    // Each list holds note ids in call order, with repeats kept.
    std::vector<int32_t> Updated;
    std::vector<int32_t> Unregistered;
    std::vector<int32_t> Closed;
    std::vector<int32_t> Destroyed;
};
