/*
 * Keeps an ordered list of pointers to open note windows and tells list views about each change
 * with a before and an after signal carrying the row. Commands over all notes go through
 * ForEachNote, which walks a copy of the list and raises the collected failures together at the
 * end. Snapping reads the same list through GetBoxCount and GetBox, so a box index is a registry
 * row.
 */
#include "session/UTNoteRegistry.h"

#include "session/UFailures.h"

#include "note/UfrmNote.h"
#include "storage/UConvert.h"

#include <algorithm>
#include <string>

bool TNoteRegistry::Contains(const TfrmNote& note) const {
    return std::find(Notes_.begin(), Notes_.end(), &note) != Notes_.end();
}

void TNoteRegistry::Add(TfrmNote& note) {
    // The new row is the current size: with three notes registered, the fourth gets row 3, and
    // both signals carry that row so a list view inserts exactly there.
    const int row = static_cast<int>(Notes_.size());
    Q_EMIT AboutToAdd(row);
    Notes_.push_back(&note);
    Q_EMIT Added(row);
}

bool TNoteRegistry::Remove(const TfrmNote& note) {
    const auto found = std::find(Notes_.begin(), Notes_.end(), &note);
    if (found == Notes_.end())
        return false;
    // The row is the position of the window found; the signals bracket the erase, so a view never
    // sees the row gone before AboutToRemove.
    const int row = static_cast<int>(found - Notes_.begin());
    Q_EMIT AboutToRemove(row);
    Notes_.erase(Notes_.begin() + row);
    Q_EMIT Removed(row);
    return true;
}

// A linear search by note number; if two windows share a number, the one opened first wins.
TfrmNote* TNoteRegistry::Find(int32_t id) const {
    const auto found = std::find_if(Notes_.begin(), Notes_.end(),
                                    [id](const TfrmNote* note) { return note->NoteId() == id; });
    return found == Notes_.end() ? nullptr : *found;
}

void TNoteRegistry::ForEachNote(const std::function<void(TfrmNote&)>& command) const {
    // A command may close a note and so change the list.
    const std::vector<TfrmNote*> notes = Notes_;
    TFailures failures;
    for (TfrmNote* note : notes) {
        // A window closed by an earlier command is skipped; Contains compares addresses only, so
        // the closed window is never touched.
        if (Contains(*note))
            failures.Attempt([&] { command(*note); });
    }
    failures.Raise();
}

void TNoteRegistry::MinimizeAll() const {
    ForEachNote([](TfrmNote& note) {
        if (!note.IsMinimized())
            note.Minimize();
    });
}

void TNoteRegistry::RestoreAll() const {
    ForEachNote([](TfrmNote& note) {
        if (note.IsMinimized())
            note.Restore();
    });
}

void TNoteRegistry::BringAllToFront() const {
    ForEachNote([](TfrmNote& note) {
        note.raise();
        note.activateWindow();
    });
}

void TNoteRegistry::ShowLostNotes(const std::vector<TMonitor>& monitors) const {
    ForEachNote([&monitors](TfrmNote& note) { BringOntoScreen(note, monitors); });
}

// Walks the live list, not a copy, since moving a window does not change the list; the note
// numbered id stays where it is.
void TNoteRegistry::MoveMinimizedNotes(int32_t dx, int32_t dy, int32_t id) const {
    for (TfrmNote* note : Notes_)
        if (note->IsMinimized() && note->NoteId() != id)
            note->move(note->x() + dx, note->y() + dy);
}

void TNoteRegistry::RepaintTitles(bool minimizedOnly) const {
    for (TfrmNote* note : Notes_) {
        if (!minimizedOnly || note->IsMinimized())
            note->pbPaint();
    }
}

int TNoteRegistry::GetBoxCount() const {
    return static_cast<int>(Notes_.size());
}

// The index is not checked: it must be below GetBoxCount.
TBox TNoteRegistry::GetBox(int index) const {
    const TfrmNote& note = *Notes_[static_cast<size_t>(index)];
    // Notes have no frame, so their geometry is their place; x() would work out a frame first,
    // which costs more than the snapping itself with a thousand notes.
    const QRect place = note.geometry();
    return {note.NoteId(), place.x(), place.y(), place.width(), place.height(), note.IsMinimized()};
}
