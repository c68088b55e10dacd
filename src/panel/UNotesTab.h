#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QListView;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TNotesListModel;
class TNotesSession;
class TfrmNote;

// The notes tab: the list of open notes with its popup menu, and the details pane of the
// selected note, whose text can be edited and written back.
class TNotesTab : public QWidget {
    Q_OBJECT

public:
    explicit TNotesTab(TNotesSession& session);

    TfrmNote* SelectedNote() const;
    // The selected note's place, size and text in the details pane, or "..." with no selection.
    void ShowNoteDetails();
    // What a press of the right mouse button on the list does before its menu opens: the entry
    // under the point, if any, is selected and the menu's entries fit it.
    void lbNotesRightClick(const QPoint& point);

private:
    // The details pane's text becomes the selected note's text.
    void btnUpdateClick();

    TNotesSession& Session_;
    TNotesListModel* NotesModel_;
    QListView* lbNotes_;
    QLabel* lblPos_;
    QLabel* lblSize_;
    QPlainTextEdit* memContents_;
    QPushButton* btnUpdate_;
    QMenu* ppmNotes_;
    QAction* cmSendNoteOverNetwork_;
    QAction* ppmDelete_;
    bool RemovingSelected_ = false;
};
