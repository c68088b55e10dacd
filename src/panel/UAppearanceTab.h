#pragma once

#include <QWidget>

class QPainter;
class TNotesSession;

// The Appearance tab: the colour schemes over all notes, and the gradient's preview strip,
// whose halves choose its two ends.
class TAppearanceTab : public QWidget {
    Q_OBJECT

public:
    explicit TAppearanceTab(TNotesSession& session);

    // The preview strip from the gradient's start to its end, column by column.
    void DrawGradient(QPainter& painter) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TNotesSession& Session_;
    QWidget* pbGradient_;
};
