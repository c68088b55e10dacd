/*
 * Turns note and setting changes into timed writes. Watch links each note's text signal and its
 * move and resize events to the timers. When a timer fires, it gathers the changed texts or the
 * index text and hands them to Writer_. Writer_ runs them off this thread, and its reply is queued
 * back here, where the modified marks, LastIndex_ and Failing_ are updated. The settings are saved
 * directly on this thread.
 */
#include "session/UTAutosaver.h"

#include "note/UfrmNote.h"
#include "session/UTNotesSession.h"
#include "storage/UNoteFiles.h"

#include <QEvent>

#include <exception>

namespace {

// Every timer fires once per start, and start() on a running timer begins its interval again.
void SingleShot(QTimer& timer, int interval) {
    timer.setSingleShot(true);
    timer.setInterval(interval);
}

} // namespace

TAutosaver::TAutosaver(TNotesSession& session) : Session_(session) {
    SingleShot(Quiet_, QuietMs);
    SingleShot(Longest_, LongestMs);
    SingleShot(Records_, QuietMs);
    SingleShot(Settings_, QuietMs);
    // SaveTexts stops both timers, so whichever of Quiet_ and Longest_ fires first ends the burst.
    connect(&Quiet_, &QTimer::timeout, this, [this] { SaveTexts(); });
    connect(&Longest_, &QTimer::timeout, this, [this] { SaveTexts(); });
    connect(&Records_, &QTimer::timeout, this, [this] { SaveIndex(); });
    connect(&Settings_, &QTimer::timeout, this, [this] { SaveSettings(); });
}

TAutosaver::~TAutosaver() {
    // Pending writes must finish before their queued replies could reach a destroyed object.
    Writer_.WaitIdle();
}

void TAutosaver::Watch(TfrmNote& note) {
    connect(&note, &TfrmNote::TextChanged, this, [this] { TextChanged(); });
    note.installEventFilter(this);
}

bool TAutosaver::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        RecordsChanged();
    // The event still goes on to the note; the filter only watches.
    return QObject::eventFilter(watched, event);
}

// Typing postpones the write, up to the longest wait.
void TAutosaver::TextChanged() {
    if (!Started_)
        return;
    // Quiet_ restarts at every change but Longest_ only when idle: with nonstop typing, Longest_
    // fires at 10 s and the next keystroke starts both timers again.
    Quiet_.start();
    if (!Longest_.isActive())
        Longest_.start();
}

// A drag moves a note many times a second: the first change sets the time.
void TAutosaver::RecordsChanged() {
    if (Started_ && !Records_.isActive())
        Records_.start();
}

void TAutosaver::SettingsChanged() {
    if (Started_ && !Settings_.isActive())
        Settings_.start();
}

void TAutosaver::Finish() {
    Writer_.WaitIdle();
}

void TAutosaver::SaveTexts() {
    Quiet_.stop();
    Longest_.stop();
    std::vector<TFileWrite> writes;
    std::vector<int32_t> ids;
    for (const TfrmNote* note : Session_.Notes()) {
        if (note->IsModified()) {
            writes.push_back(
                {NoteFileName(Session_.AppFolder(), note->NoteId()), note->Text(), {}});
            // ids keeps the same order as writes, and TextsWritten pairs them by index.
            ids.push_back(note->NoteId());
        }
    }
    if (writes.empty())
        return;
    // This callback runs on the writer's thread. The queued invokeMethod moves the work onto this
    // object's thread and carries copies of ids and the results.
    Writer_.Write(std::move(writes), [this, ids](std::vector<TFileWrite> written) {
        QMetaObject::invokeMethod(
            this, [this, ids, written] { TextsWritten(written, ids); }, Qt::QueuedConnection);
    });
}

void TAutosaver::TextsWritten(const std::vector<TFileWrite>& writes,
                              const std::vector<int32_t>& ids) {
    for (size_t i = 0; i < writes.size(); ++i) {
        // A failed write leaves the note marked modified, so the next SaveTexts writes it again.
        if (!writes[i].Error.empty()) {
            Failed(writes[i].Path, writes[i].Error);
            continue;
        }
        // Leaving Failing_ lets a later failure of the same file be reported again.
        Failing_.erase(writes[i].Path);
        // Typing since the text was taken keeps the mark: the next write takes the rest.
        TfrmNote* note = Session_.Registry().Find(ids[i]);
        // The note may have closed since the write began, so Find can return null.
        if (note != nullptr && note->IsModified() && note->Text() == writes[i].Bytes)
            note->SetModified(false);
    }
}

void TAutosaver::SaveIndex() {
    if (!Session_.HasStore())
        return;
    // The records are refreshed from the windows first, and an index text equal to the last one
    // written costs no write.
    Session_.UpdateAllNoteRecords();
    std::string text = Session_.Store().IndexText();
    if (text == LastIndex_)
        return;
    std::vector<TFileWrite> writes{{Session_.Store().FileName, std::move(text), {}}};
    Writer_.Write(std::move(writes), [this](std::vector<TFileWrite> written) {
        QMetaObject::invokeMethod(
            this, [this, written] { IndexWritten(written.front()); }, Qt::QueuedConnection);
    });
}

void TAutosaver::IndexWritten(const TFileWrite& write) {
    if (!write.Error.empty()) {
        Failed(write.Path, write.Error);
        return;
    }
    Failing_.erase(write.Path);
    // LastIndex_ changes only after a successful write, so an index that failed to write is tried
    // again even if it is unchanged.
    LastIndex_ = write.Bytes;
}

// The settings file is small and changes only when the user changes a setting; it is written
// here, where the settings store lives.
void TAutosaver::SaveSettings() {
    const std::string path = Session_.Ini().IniFilePath();
    try {
        Session_.SaveSettings();
        Failing_.erase(path);
    } catch (const std::exception& error) {
        Failed(path, error.what());
    }
}

void TAutosaver::Failed(const std::string& path, const std::string& error) {
    // insert reports true only for a path not yet in the set, so each run of failures of one file
    // gives one report.
    if (Failing_.insert(path).second)
        Session_.Commands().Report(error);
}
