#include "note/UNoteBody.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace {

// The space between the frame and the text, in the painted body and in the editor alike.
constexpr int kMargin = 2;

// A word at least this long makes the editor wrap anywhere: Qt lays an editor's paragraph out
// whole and, wrapping at words, looks for each line's break up to the next break opportunity,
// so an unbroken word would cost the square of its length (minutes for a megabyte). Wrapping at
// words breaks such a word anywhere anyway; only the other words of that text may now break.
constexpr qsizetype kLongWord = 1000;

bool HasLongWord(QStringView text) {
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run >= kLongWord)
            return true;
    }
    return false;
}

// Before the text comes in, since Qt lays it out as it arrives.
void FitWrapTo(QPlainTextEdit& editor, QStringView text) {
    if (editor.wordWrapMode() != QTextOption::WrapAnywhere && HasLongWord(text))
        editor.setWordWrapMode(QTextOption::WrapAnywhere);
}

// Shift+Enter would insert Qt's line separator U+2028, which no other program takes for a line
// break: here it breaks the line as Enter does, so the file, an export and a sent note all get
// CR LF.
class TBodyEditor : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override {
        if (source->hasText())
            FitWrapTo(*this, source->text());
        QPlainTextEdit::insertFromMimeData(source);
    }

    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (!enter || !event->modifiers().testFlag(Qt::ShiftModifier)) {
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->text(), event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
    }
};

QTextOption BodyTextOption() {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(80); // the editor's default
    return option;
}

// Painting lays out at first this much of a paragraph, four times more while that does not
// fill the body, and never more than the last: Qt looks for a line's break up to the next break
// opportunity, so each line of a long unbroken word costs the whole rest of what it is given.
constexpr qsizetype kFirstPrefix = 4096;
constexpr qsizetype kLastPrefix = 65536;

// Lines of one paragraph from the top, laid out as the editor lays them out, until the bottom
// is passed; top and bottom are measured from the top margin.
std::unique_ptr<QTextLayout> LayOutParagraph(QStringView paragraph, const QFont& font,
                                             qreal wrapWidth, qreal& y, qreal bottom) {
    const QTextOption option = BodyTextOption();
    qsizetype length = std::min(paragraph.size(), kFirstPrefix);
    for (;;) {
        // Never half a surrogate pair.
        if (length < paragraph.size() && length > 0 && paragraph[length - 1].isHighSurrogate())
            --length;
        auto layout = std::make_unique<QTextLayout>(paragraph.left(length).toString(), font);
        layout->setTextOption(option);
        qreal lineY = y;
        // A line's break depends on the text after it, up to the next line: two more lines
        // than show make sure that the part laid out breaks the shown lines as the whole would.
        int linesBelow = 0;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(wrapWidth);
            line.setPosition(QPointF(0, lineY));
            lineY += line.height();
            if (lineY >= bottom && ++linesBelow > 2)
                break;
        }
        layout->endLayout();
        if (length == paragraph.size() || linesBelow > 2 || length >= kLastPrefix) {
            y = lineY;
            return layout;
        }
        length = std::min(paragraph.size(), length * 4);
    }
}

} // namespace

std::vector<std::unique_ptr<QTextLayout>> LayOutVisibleText(const QString& text, const QFont& font,
                                                            QSize size) {
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    const qreal wrapWidth = std::max(1, size.width() - 2 * (1 + kMargin));
    const qreal bottom = size.height() - (1 + kMargin);
    qreal y = 0;
    // One paragraph per line, as in the editor; only those that reach into the body.
    for (qsizetype start = 0; start <= text.size() && y < bottom;) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        layouts.push_back(
            LayOutParagraph(QStringView(text).mid(start, end - start), font, wrapWidth, y, bottom));
        start = end + 1;
    }
    return layouts;
}

TNoteBody::TNoteBody(QWidget* parent)
    : QWidget(parent), Background_(197, 233, 141), Foreground_(Qt::black) {
    setObjectName(QStringLiteral("mem"));
    setFocusPolicy(Qt::ClickFocus); // not a tab stop
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::IBeamCursor);
}

QString TNoteBody::Text() const {
    if (!Editor_)
        return Text_;
    // toPlainText() would turn no-break spaces into plain ones.
    QString text = Editor_->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void TNoteBody::SetText(const QString& text) {
    if (Editor_) {
        FitWrapTo(*Editor_, text);
        Editor_->setPlainText(text); // emits textChanged
        return;
    }
    Text_ = text;
    update();
    Q_EMIT TextChanged();
}

void TNoteBody::SetReadOnly(bool readOnly) {
    ReadOnly_ = readOnly;
    if (Editor_)
        Editor_->setReadOnly(readOnly);
}

void TNoteBody::SetNoteFont(const QFont& font) {
    NoteFont_ = font;
    ApplyLook();
}

void TNoteBody::SetColors(const QColor& background, const QColor& text) {
    Background_ = background;
    Foreground_ = text;
    ApplyLook();
}

void TNoteBody::SelectAll() {
    if (Editor_)
        Editor_->selectAll();
}

void TNoteBody::SetPreviewFilter(QObject* filter) {
    PreviewFilter_ = filter;
    installEventFilter(filter);
    if (Editor_) {
        Editor_->installEventFilter(filter);
        Editor_->viewport()->installEventFilter(filter);
    }
}

void TNoteBody::ApplyLook() {
    if (!Editor_) {
        update();
        return;
    }
    QPalette palette = Editor_->palette();
    palette.setColor(QPalette::Base, Background_);
    palette.setColor(QPalette::Text, Foreground_);
    palette.setColor(QPalette::WindowText, Qt::black); // the frame
    Editor_->setPalette(palette);
    Editor_->setFont(NoteFont_);
}

QPlainTextEdit* TNoteBody::Editor() {
    if (Editor_)
        return Editor_;
    Editor_ = new TBodyEditor(this);
    Editor_->setObjectName(QStringLiteral("memEditor"));
    Editor_->setFrameStyle(QFrame::Box | QFrame::Plain);
    Editor_->setLineWidth(1);
    Editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Editor_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Editor_->setTabChangesFocus(false);
    Editor_->document()->setDocumentMargin(kMargin);
    FitWrapTo(*Editor_, Text_);
    Editor_->setPlainText(Text_);
    Text_.clear();
    Editor_->setReadOnly(ReadOnly_);
    Editor_->setGeometry(rect());
    ApplyLook();
    connect(Editor_, &QPlainTextEdit::textChanged, this, &TNoteBody::TextChanged);
    setFocusProxy(Editor_);
    if (PreviewFilter_)
        SetPreviewFilter(PreviewFilter_);
    Editor_->show();
    return Editor_;
}

void TNoteBody::paintEvent(QPaintEvent*) {
    if (Editor_)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Background_);
    painter.setPen(Foreground_);
    const QPointF origin(1 + kMargin, 1 + kMargin);
    for (const auto& layout : LayOutVisibleText(Text_, NoteFont_, size()))
        layout->draw(&painter, origin);
    // The frame last, over any text that reached it.
    const int w = width();
    const int h = height();
    painter.fillRect(0, 0, w, 1, Qt::black);
    painter.fillRect(0, h - 1, w, 1, Qt::black);
    painter.fillRect(0, 0, 1, h, Qt::black);
    painter.fillRect(w - 1, 0, 1, h, Qt::black);
}

void TNoteBody::mousePressEvent(QMouseEvent* event) {
    QPlainTextEdit* editor = Editor();
    editor->setFocus(Qt::MouseFocusReason);
    // The click that made the editor also places its cursor.
    const QPoint inViewport = editor->viewport()->mapFrom(this, event->position().toPoint());
    editor->setTextCursor(editor->cursorForPosition(inViewport));
}

void TNoteBody::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    Editor()->setFocus(event->reason());
}

void TNoteBody::resizeEvent(QResizeEvent*) {
    if (Editor_)
        Editor_->setGeometry(rect());
}
