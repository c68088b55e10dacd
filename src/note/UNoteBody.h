#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <memory>
#include <vector>

class QPlainTextEdit;

// The lines that the body, until it has an editor, paints into a body of that size (frame
// included), placed from the top of the text area: the paragraphs that reach into it and, of a
// long one, only about as much as shows. So painting costs what shows, whatever the text.
std::vector<std::unique_ptr<QTextLayout>> LayOutVisibleText(const QString& text, const QFont& font,
                                                            QSize size);

// The body of a note: plain text, word-wrapped, no scroll bars, a flat one-pixel frame, in the
// note colour. Until the user first clicks into it or it takes the focus, the body only paints
// its text; then a QPlainTextEdit takes over, so that a desktop of a thousand notes costs little
// more than its windows. Lines are separated by '\n'; Shift+Enter breaks a line as Enter does.
// A text with a word of 1,000 characters or more wraps anywhere in the editor, which lays each
// paragraph out whole: wrapping at words, that word would freeze the program.
class TNoteBody : public QWidget {
    Q_OBJECT

public:
    explicit TNoteBody(QWidget* parent);

    QString Text() const;
    void SetText(const QString& text);
    bool IsReadOnly() const { return ReadOnly_; }
    void SetReadOnly(bool readOnly);
    QFont NoteFont() const { return NoteFont_; }
    void SetNoteFont(const QFont& font);
    void SetColors(const QColor& background, const QColor& text);
    void SelectAll();
    // Sees the body's events first, the editor's and its viewport's included: the note handles
    // its keys before the text does and takes dropped files instead of their names as text.
    void SetPreviewFilter(QObject* filter);

    // The editor, made now if it does not exist yet.
    QPlainTextEdit* Editor();
    bool HasEditor() const { return Editor_ != nullptr; }

Q_SIGNALS:
    // Any change of the text: typing, pasting or SetText.
    void TextChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyLook();

    QPlainTextEdit* Editor_ = nullptr;
    QObject* PreviewFilter_ = nullptr;
    QString Text_; // while there is no editor
    bool ReadOnly_ = false;
    QFont NoteFont_;
    QColor Background_;
    QColor Foreground_;
};
