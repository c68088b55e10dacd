/*
 * Presents the note registry as a flat Qt list model and paints its rows in each note's colours.
 * The model caches one text per row and follows the registry's AboutToAdd, Added, AboutToRemove
 * and Removed signals. Its begin and end insert or remove calls therefore bracket each registry
 * change, keeping Texts_ row for row with Registry_.Notes(). Colours are read from the window on
 * every request; the text is fixed when the row is added.
 */
#include "panel/UNotesListModel.h"

#include "note/UfrmNote.h"
#include "platform/UQtColors.h"
#include "session/UNotesList.h"
#include "session/UTNoteRegistry.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {

QString EntryText(const TfrmNote& note) {
    return QString::fromStdString(
        NotesListEntryText(note.NoteId(), note.IsChat(), note.IsSystemNote()));
}

} // namespace

TNotesListModel::TNotesListModel(const TNoteRegistry& registry, QObject* parent)
    : QAbstractListModel(parent), Registry_(registry) {
    // Seeds the cache with the windows already registered, in registry order.
    for (const TfrmNote* note : registry.Notes())
        Texts_.push_back(EntryText(*note));
    connect(&registry, &TNoteRegistry::AboutToAdd, this,
            [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(&registry, &TNoteRegistry::Added, this, [this](int row) {
        // Added arrives after the registry holds the window, so the new row is read from Notes()
        // at that index.
        Texts_.insert(Texts_.begin() + row,
                      EntryText(*Registry_.Notes()[static_cast<size_t>(row)]));
        endInsertRows();
    });
    connect(&registry, &TNoteRegistry::AboutToRemove, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(&registry, &TNoteRegistry::Removed, this, [this](int row) {
        Texts_.erase(Texts_.begin() + row);
        endRemoveRows();
    });
}

TfrmNote* TNotesListModel::Note(int row) const {
    const std::vector<TfrmNote*>& notes = Registry_.Notes();
    // A negative or too-large row gives nullptr, which data and paint treat as no note.
    return row >= 0 && row < static_cast<int>(notes.size()) ? notes[static_cast<size_t>(row)]
                                                            : nullptr;
}

int TNotesListModel::rowCount(const QModelIndex& parent) const {
    // The count comes from the cache, not the registry. Between AboutToAdd and Added the two
    // differ by one, and the view must see the old count until endInsertRows.
    return parent.isValid() ? 0 : static_cast<int>(Texts_.size());
}

QVariant TNotesListModel::data(const QModelIndex& index, int role) const {
    const TfrmNote* note = Note(index.row());
    if (note == nullptr)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Texts_[static_cast<size_t>(index.row())];
    case Qt::BackgroundRole:
        return ToQColor(note->NoteColor());
    case Qt::ForegroundRole:
        return ToQColor(note->FontColor());
    default:
        return {};
    }
}

void TNotesListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const TfrmNote* note = Model_.Note(index.row());
    if (note == nullptr) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->fillRect(option.rect, ToQColor(note->NoteColor()));
    painter->setFont(option.font);
    painter->setPen(ToQColor(note->FontColor()));
    // The text starts two pixels from the left, top-aligned, on a single line.
    const QRect textRect = option.rect.adjusted(2, 0, 0, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    // The entry keeps its note's colours when selected, and the Fusion style draws no focus
    // frame: the selected entry gets a dotted frame in its text colour.
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QPen(ToQColor(note->FontColor()), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        // The frame is one pixel smaller at the right and bottom so it lies inside the row
        // rectangle.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize TNotesListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    // Every row is EntryHeight, 16 pixels, tall whatever the font; only the width comes from the
    // style.
    return {QStyledItemDelegate::sizeHint(option, index).width(), EntryHeight};
}
