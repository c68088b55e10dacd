/*
 * Builds the notes tab: a list view over TNotesListModel beside a details pane, with a popup menu
 * for the list. ShowNoteDetails is the one place that fills the pane from SelectedNote. It runs on
 * selection changes, row removals, popup commands and the session's NotesChanged signal. The
 * popup's commands find the selected note when they fire and run through the session's command
 * runner, while the Update button writes the edited text straight back to the note. The two
 * removal handlers share RemovingSelected_, which is set in rowsAboutToBeRemoved and read and
 * reset in rowsRemoved.
 */
#include "panel/UNotesTab.h"

#include "note/UfrmNote.h"
#include "panel/UNotesListModel.h"
#include "panel/UPanelControls.h"
#include "platform/UQtColors.h"
#include "platform/UQtText.h"
#include "session/UTNotesSession.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int ListWidth = 91;

} // namespace

TNotesTab::TNotesTab(TNotesSession& session)
    : Session_(session), NotesModel_(new TNotesListModel(session.Registry(), this)),
      lbNotes_(Named<QListView>("lbNotes")),
      lblPos_(Named<QLabel>("lblPos", QStringLiteral("..."))),
      lblSize_(Named<QLabel>("lblSize", QStringLiteral("..."))),
      memContents_(Named<QPlainTextEdit>("memContents")),
      btnUpdate_(Named<QPushButton>("btnUpdate", tr("更新文本"))),
      ppmNotes_(Named<QMenu>("ppmNotes", this)) {
    setObjectName(QStringLiteral("tabNotes"));
    // The view would move the selection to a neighbour of a removed entry; the list has no
    // selection then, as the details pane shows. Connected before the view, so it sees the
    // selection as it was.
    connect(NotesModel_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                const QModelIndexList selected = lbNotes_->selectionModel()->selectedIndexes();
                // With single selection the front index is the only one. With row 3 selected,
                // removing rows 2..4 sets the flag, and removing rows 5..6 clears it.
                RemovingSelected_ = !selected.isEmpty() && selected.front().row() >= first &&
                                    selected.front().row() <= last;
            });
    // Runs after the rows are gone. It drops the selection only if it was among them, resets the
    // flag for the next removal, and refreshes the pane, which shows placeholders once nothing is
    // selected.
    connect(NotesModel_, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (RemovingSelected_)
            lbNotes_->selectionModel()->clear();
        RemovingSelected_ = false;
        ShowNoteDetails();
    });
    // setModel gives the view a new selection model, so the selectionChanged connection further
    // down has to come after this line.
    lbNotes_->setModel(NotesModel_);
    lbNotes_->setItemDelegate(new TNotesListDelegate(*NotesModel_, lbNotes_));
    lbNotes_->setUniformItemSizes(true);
    lbNotes_->setSelectionMode(QAbstractItemView::SingleSelection);
    lbNotes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbNotes_->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* pnlNoteDetails = Named<QFrame>("pnlNoteDetails");
    pnlNoteDetails->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    for (QLabel* value : {lblPos_, lblSize_}) {
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
    }
    btnUpdate_->setEnabled(false);
    memContents_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memContents_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memContents_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Two rows of caption and value, with the Update button spanning both rows at the right.
    // Column 1 takes the spare width.
    auto* strip = new QGridLayout;
    strip->setContentsMargins(4, 2, 4, 2);
    strip->setVerticalSpacing(0);
    strip->addWidget(new QLabel(tr("位置:"), pnlNoteDetails), 0, 0);
    strip->addWidget(lblPos_, 0, 1);
    strip->addWidget(new QLabel(tr("尺寸:"), pnlNoteDetails), 1, 0);
    strip->addWidget(lblSize_, 1, 1);
    strip->setColumnStretch(1, 1);
    strip->addWidget(btnUpdate_, 0, 2, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    auto* details = new QVBoxLayout(pnlNoteDetails);
    details->setContentsMargins(1, 1, 1, 1);
    details->setSpacing(0);
    details->addLayout(strip);
    details->addWidget(memContents_, 1);

    auto* splNotes = Named<QSplitter>("splNotes", Qt::Horizontal, this);
    splNotes->setChildrenCollapsible(false);
    splNotes->addWidget(lbNotes_);
    splNotes->addWidget(pnlNoteDetails);
    splNotes->setStretchFactor(1, 1);
    // The list starts at ListWidth, and the details pane gets the rest of the panel's client
    // width: 402 − 91 = 311.
    splNotes->setSizes({ListWidth, PanelClientWidth - ListWidth});
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(2, 2, 2, 2);
    page->addWidget(splNotes);

    const auto item = [this](const char* name, const QString& caption) {
        QAction* action = ppmNotes_->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    cmSendNoteOverNetwork_ =
        item("cmSendNoteOverNetwork", tr("通过网络发送这个 Vorn-Note (&S)..."));
    // Kept hidden and disabled, along with the separator after it. lbNotesRightClick still updates
    // its enabled state.
    cmSendNoteOverNetwork_->setVisible(false);
    cmSendNoteOverNetwork_->setEnabled(false);
    ppmNotes_->addSeparator()->setVisible(false);
    QAction* ppmMinimize = item("ppmMinimize", tr("最&小化"));
    QAction* ppmMaximize = item("ppmMaximize", tr("最&大化"));
    ppmNotes_->addSeparator();
    ppmDelete_ = item("ppmDelete", tr("删除这个便笺(&D)"));

    connect(lbNotes_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ShowNoteDetails(); });
    // The selection is updated before the menu opens, so the commands act on the entry under the
    // pointer. A click below the last entry leaves the selection as it was, and the menu then acts
    // on the earlier selection or on nothing.
    connect(lbNotes_, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        lbNotesRightClick(point);
        ppmNotes_->popup(lbNotes_->viewport()->mapToGlobal(point));
    });
    connect(btnUpdate_, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    // The popup's commands act on the selected note, and on nothing without a selection.
    const auto onSelected = [this](auto command) {
        return [this, command] {
            if (TfrmNote* note = SelectedNote())
                Session_.RunCommand([&] { command(*note); });
        };
    };
    // Minimizes only a note that is not minimized yet, then refreshes the size shown, which
    // depends on that state.
    connect(ppmMinimize, &QAction::triggered, this, onSelected([this](TfrmNote& note) {
                if (!note.IsMinimized())
                    note.Minimize();
                ShowNoteDetails();
            }));
    // This only restores a minimized note; a note that is not minimized is left as it is.
    connect(ppmMaximize, &QAction::triggered, this, onSelected([this](TfrmNote& note) {
                if (note.IsMinimized())
                    note.Restore();
                ShowNoteDetails();
            }));
    connect(ppmDelete_, &QAction::triggered, this,
            onSelected([](TfrmNote& note) { note.pmDeleteClick(); }));

    connect(&session, &TNotesSession::NotesChanged, this, [this] { ShowNoteDetails(); });
}

TfrmNote* TNotesTab::SelectedNote() const {
    const QModelIndexList selected = lbNotes_->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : NotesModel_->Note(selected.front().row());
}

void TNotesTab::ShowNoteDetails() {
    const TfrmNote* note = SelectedNote();
    // With no selection the pane goes back to placeholders and the default palette, so none of the
    // last note's colours remain.
    if (note == nullptr) {
        lblPos_->setText(QStringLiteral("..."));
        lblSize_->setText(QStringLiteral("..."));
        memContents_->clear();
        memContents_->setPalette(QPalette());
        btnUpdate_->setEnabled(false);
        return;
    }
    lblPos_->setText(QStringLiteral("%1, %2").arg(note->x()).arg(note->y()));
    // A minimized note shows the size it will have when restored: a rolled-up note with a restore
    // size of 200 x 150 shows 200 x 150.
    const bool rolledUp = note->IsMinimized();
    lblSize_->setText(tr("%1 x %2 pixels")
                          .arg(rolledUp ? note->RestoreWidth() : note->width())
                          .arg(rolledUp ? note->RestoreHeight() : note->height()));
    // Text, colours, font and read-only state are filled in only for notes that are not chats.
    if (!note->IsChat()) {
        QString text = DecodeText(note->Text());
        // The editor works with bare line feeds, so a stored "a\r\nb" shows as two lines. The text
        // btnUpdateClick writes back also carries bare line feeds.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        memContents_->setPlainText(text);
        QPalette palette = memContents_->palette();
        palette.setColor(QPalette::Base, ToQColor(note->NoteColor()));
        palette.setColor(QPalette::Text, ToQColor(note->FontColor()));
        memContents_->setPalette(palette);
        memContents_->setFont(note->BodyFont());
        memContents_->setReadOnly(note->IsReadOnly());
    }
    // The button follows the editor's read-only state, so a read-only note cannot be overwritten
    // from here.
    btnUpdate_->setEnabled(!memContents_->isReadOnly());
}

void TNotesTab::lbNotesRightClick(const QPoint& point) {
    const QModelIndex index = lbNotes_->indexAt(point);
    TfrmNote* note = NotesModel_->Note(index.row());
    if (!index.isValid() || note == nullptr)
        return;
    lbNotes_->setFocus();
    // In single selection mode this also selects the entry, which refreshes the details pane
    // through selectionChanged.
    lbNotes_->setCurrentIndex(index);
    cmSendNoteOverNetwork_->setEnabled(!note->IsChat());
    ppmDelete_->setText(note->IsChat() ? tr("&Delete this Vorn-Chat")
                                       : tr("&Delete this Vorn-Note"));
}

void TNotesTab::btnUpdateClick() {
    TfrmNote* note = SelectedNote();
    if (note == nullptr)
        return;
    // The pane's text is encoded back and stored in the note, which is then marked modified.
    // Without a selection nothing happens.
    note->SetText(EncodeText(memContents_->toPlainText()));
    note->SetModified(true);
}
