/*
 * Checks how the note body handles huge texts. Painting must lay out only the part that fits the
 * body, yet break it into the same lines as laying out whole paragraphs would, and the painted
 * image must match that of a short text that shows the same. The editor must switch to wrapping
 * anywhere once a word reaches 1,000 characters, whether the text is set before the editor exists,
 * after it exists, or pasted. Helpers build texts of known shape and turn layouts into (text, top)
 * pairs for comparison.
 */
#include "note/UNoteBody.h"

#include "TestApplication.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPlainTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// 1 << 20 is 1,048,576 characters, counted in UTF-16 units.
constexpr qsizetype kMiB = 1 << 20;
const QSize kBodySize(200, 150);

// Cycles a to z with no spaces, so there is no word boundary to break at; length 28 gives
// "abc…zab".
QString OneWord(qsizetype length) {
    QString text(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        text[i] = QChar(static_cast<char16_t>(u'a' + i % 26));
    return text;
}

// Every line ends in '\n', so splitting the result also gives a final empty paragraph.
QString Lines(int count) {
    QString text;
    for (int line = 1; line <= count; ++line)
        text += QStringLiteral("Line %1 of the note\n").arg(line);
    return text;
}

QString LinesOfMiB() {
    QString text;
    // Stops after the first line that brings the size to kMiB or more, so the text slightly
    // exceeds 1 MiB.
    for (int line = 1; text.size() < kMiB; ++line)
        text += QStringLiteral("Line %1 of the note\n").arg(line);
    return text;
}

QString Words(qsizetype length) {
    const QString words = QStringLiteral("the quick brown fox jumps over a lazy dog; ");
    QString text;
    // Whole 43-character phrases are appended, so 30000 gives 698 phrases, or 30,014 characters.
    while (text.size() < length)
        text += words;
    return text;
}

// Each line that reaches into the body (its text and its top), as painted from those layouts.
std::vector<std::pair<QString, qreal>>
ShownLines(const std::vector<std::unique_ptr<QTextLayout>>& layouts) {
    // 150 - 3 = 147; only lines whose top is above this count as shown.
    const qreal bottom = kBodySize.height() - 3;
    std::vector<std::pair<QString, qreal>> lines;
    for (const auto& layout : layouts)
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (line.y() < bottom)
                lines.emplace_back(layout->text().mid(line.textStart(), line.textLength()),
                                   line.y());
        }
    return lines;
}

// The same, each paragraph laid out whole, as the body painted it before.
std::vector<std::pair<QString, qreal>> ShownLinesOfWholeParagraphs(const QString& text) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(80);
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    qreal y = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        auto layout = std::make_unique<QTextLayout>(paragraph, QFont());
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // 200 - 6 = 194 pixels per line.
            line.setLineWidth(kBodySize.width() - 6);
            line.setPosition(QPointF(0, y));
            // y carries across paragraphs, so each paragraph starts below the last line of the one
            // before.
            y += line.height();
        }
        layout->endLayout();
        layouts.push_back(std::move(layout));
    }
    return ShownLines(layouts);
}

qsizetype LaidOutCharacters(const std::vector<std::unique_ptr<QTextLayout>>& layouts) {
    qsizetype count = 0;
    for (const auto& layout : layouts)
        count += layout->text().size();
    return count;
}

struct THugeText {
    const char* Name;
    QString Text;
    // A short text that shows the same in the body.
    QString Shown;
};

std::vector<THugeText> HugeTexts() {
    const QString word = OneWord(kMiB);
    const QString words = Words(30000);
    return {
        {"one word of 1 MiB", word, word.left(8192)},
        {"1 MiB of short lines", LinesOfMiB(), Lines(100)},
        {"100,000 lines", Lines(100000), Lines(100)},
        // Longer than what is laid out at first: its cut must not move the shown breaks.
        {"a paragraph of 30,000 characters of words", words, words},
    };
}

// Only what shows is laid out, and it is laid out as if the whole text were.
TEST(NoteBody, PaintingLaysOutOnlyWhatShowsAndBreaksItAsTheWholeText) {
    EnsureApplication();
    for (const THugeText& row : HugeTexts()) {
        SCOPED_TRACE(row.Name);
        const auto layouts = LayOutVisibleText(row.Text, QFont(), kBodySize);
        // The limit is far under the 1 MiB rows and under the 30,014-character paragraph, so each
        // of these must be cut before layout.
        EXPECT_LT(LaidOutCharacters(layouts), 20000);
        const auto shown = ShownLines(layouts);
        // More than three shown lines keeps the next equality from passing on a nearly empty
        // result.
        ASSERT_GT(shown.size(), 3u);
        EXPECT_EQ(shown, ShownLinesOfWholeParagraphs(row.Shown));
    }
}

QImage Painted(const QString& text) {
    TNoteBody body(nullptr);
    // Sizing and colours match every call, so images of different texts can be compared pixel for
    // pixel.
    body.resize(kBodySize);
    body.SetColors(QColor(255, 255, 160), Qt::black);
    body.SetText(text);
    // Converting to one format keeps the comparison about pixels alone.
    return body.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(NoteBody, HugeTextPaintsAsItsShownPart) {
    EnsureApplication();
    // Each huge text must differ from this blank image, so a body that painted nothing fails.
    const QImage blank = Painted(QString());
    for (const THugeText& row : HugeTexts()) {
        SCOPED_TRACE(row.Name);
        const QImage image = Painted(row.Text);
        EXPECT_NE(image, blank);
        EXPECT_EQ(image, Painted(row.Shown));
    }
}

TEST(NoteBody, EditorWrapsAnywhereOnlyWithAWordOf1000Characters) {
    EnsureApplication();
    struct TRow {
        const char* Name;
        QString Text;
        QTextOption::WrapMode Wrap;
    };
    const std::vector<TRow> rows = {
        {"ordinary text", QStringLiteral("Buy milk\nCall back"),
         QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"a word of 999 characters", Words(5000) + OneWord(999) + QStringLiteral("\nend"),
         QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"a word of 1,000 characters", Words(5000) + OneWord(1000) + QStringLiteral("\nend"),
         QTextOption::WrapAnywhere},
        {"one word of 1 MiB", OneWord(kMiB), QTextOption::WrapAnywhere},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // The text there before the editor, set into the editor, and pasted.
        TNoteBody before(nullptr);
        before.SetText(row.Text);
        EXPECT_EQ(before.Editor()->wordWrapMode(), row.Wrap);
        EXPECT_EQ(before.Text(), row.Text);

        TNoteBody after(nullptr);
        // Called for its effect, so the editor already exists when SetText runs.
        after.Editor();
        after.SetText(row.Text);
        EXPECT_EQ(after.Editor()->wordWrapMode(), row.Wrap);

        TNoteBody pasted(nullptr);
        // This replaces whatever the system clipboard held.
        QApplication::clipboard()->setText(row.Text);
        pasted.Editor()->paste();
        EXPECT_EQ(pasted.Editor()->wordWrapMode(), row.Wrap);
        EXPECT_EQ(pasted.Text(), row.Text);
    }
}

} // namespace
