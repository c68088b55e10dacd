#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <cstdint>
#include <vector>

class TNoteRegistry;
class TfrmNote;

// The notes list: a view of the registry of open note windows, one entry per window in the
// order they were registered.
class TNotesListModel : public QAbstractListModel {
    Q_OBJECT

public:
    TNotesListModel(const TNoteRegistry& registry, QObject* parent);

    TfrmNote* Note(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const TNoteRegistry& Registry_;
    // An entry's text is made from its window's flags when it is registered and is not updated
    // later.
    std::vector<QString> Texts_;
};

// Draws an entry in its note's colours: the note colour as background, the entry text in the
// colour of the note's font at two pixels from the left. A selected entry looks the same; only
// the focus frame marks it.
class TNotesListDelegate : public QStyledItemDelegate {
public:
    static constexpr int EntryHeight = 16;

    TNotesListDelegate(const TNotesListModel& model, QObject* parent)
        : QStyledItemDelegate(parent), Model_(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TNotesListModel& Model_;
};
