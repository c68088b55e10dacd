#pragma once

#include "note/UTBoxController.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

class TfrmNote;
struct TMonitor;

// The registry of open note windows in the order they were opened: what snapping snaps to,
// what the notes list shows and what every command over all notes walks from first to last.
// It refers to the windows and does not own them.
class TNoteRegistry : public QObject, public IBoxRegistry {
    Q_OBJECT

public:
    const std::vector<TfrmNote*>& Notes() const { return Notes_; }
    size_t Count() const { return Notes_.size(); }
    bool Contains(const TfrmNote& note) const;

    void Add(TfrmNote& note);
    // False when the window is not registered.
    bool Remove(const TfrmNote& note);
    // The first registered window with that note number, or null.
    TfrmNote* Find(int32_t id) const;

    // Runs the command on every note in turn, also past a note whose command fails: one note
    // that cannot be written must not keep the others from being saved. Raises one Exception
    // naming every failure at the end.
    void ForEachNote(const std::function<void(TfrmNote&)>& command) const;

    // Notes already rolled up (or not) are left alone.
    void MinimizeAll() const;
    void RestoreAll() const;
    // Each note in turn comes to the front; the last ends up above the others.
    void BringAllToFront() const;
    // Every note not wholly on the monitors' work areas moves onto the nearest one.
    void ShowLostNotes(const std::vector<TMonitor>& monitors) const;
    // Every other rolled-up note moves by the offset.
    void MoveMinimizedNotes(int32_t dx, int32_t dy, int32_t id) const;
    void RepaintTitles(bool minimizedOnly) const;

    // IBoxRegistry: the notes as snapping sees them.
    int GetBoxCount() const override;
    TBox GetBox(int index) const override;

Q_SIGNALS:
    // Around every change, for the views that show the registry as a list.
    void AboutToAdd(int row);
    void Added(int row);
    void AboutToRemove(int row);
    void Removed(int row);

private:
    std::vector<TfrmNote*> Notes_;
};
