/*
 * Implements the Qt dialogs and desktop services: file dialogs whose '|'-separated filter is
 * turned into Qt name filters, a font dialog that embeds QFontDialog beside a list of sixteen
 * basic colours, the colour dialog, and opening paths, links and sounds through the desktop.
 * QtNameFilters feeds RunFileDialog, which OpenFile and SaveFile share; ChooseFont builds a
 * TfrmFontDialog and reads its Choice only after it was accepted.
 */
#include "platform/UQtDialogs.h"

#include "platform/UQtColors.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Splits at every '|', keeping empty fields: "a||b" gives three fields and "" one empty field.
// When bar is npos, bar - start wraps to a large count and substr takes the rest.
std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type bar = text.find('|', start);
        fields.push_back(text.substr(start, bar - start));
        if (bar == std::string::npos)
            return fields;
        start = bar + 1;
    }
}

// The patterns of a list separated by ';' or blanks, without empty ones.
std::vector<std::string> SplitPatterns(const std::string& text) {
    std::vector<std::string> patterns;
    std::string current;
    // The appended ';' closes the last pattern, so no flush is needed after the loop:
    // "*.txt;*.log" gives both patterns.
    for (const char c : text + ';') {
        if (c == ';' || c == ' ' || c == '\t') {
            if (!current.empty())
                patterns.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return patterns;
}

std::string TrimBlanks(const std::string& text) {
    const std::string::size_type first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Qt reads the patterns from the parentheses at the very end of a name filter, split at blanks.
std::string QtFilter(std::string description, const std::vector<std::string>& patterns) {
    // When the description already ends in a parenthesised list equal to the patterns, that list
    // is dropped so it is not shown twice: "Text (*.txt)" with {"*.txt"} stays "Text (*.txt)", not
    // "Text (*.txt) (*.txt)". A list that differs stays part of the description.
    if (!description.empty() && description.back() == ')') {
        const std::string::size_type open = description.rfind('(');
        if (open != std::string::npos &&
            SplitPatterns(description.substr(open + 1, description.size() - open - 2)) == patterns)
            description = TrimBlanks(description.substr(0, open));
    }
    std::string joined;
    for (const std::string& pattern : patterns)
        joined += (joined.empty() ? "" : " ") + pattern;
    // An empty description gives just the parenthesised patterns, which Qt still reads as a
    // filter.
    return description.empty() ? "(" + joined + ")" : description + " (" + joined + ")";
}

struct TBasicColor {
    TColor Value;
    const char* Name;
};

// The 16 colours of the classic font dialog's colour list.
constexpr TBasicColor kBasicColors[] = {
    {0x000000, QT_TRANSLATE_NOOP("TfrmFontDialog", "黑色")},
    {0x000080, QT_TRANSLATE_NOOP("TfrmFontDialog", "褐红色")},
    {0x008000, QT_TRANSLATE_NOOP("TfrmFontDialog", "绿色")},
    {0x008080, QT_TRANSLATE_NOOP("TfrmFontDialog", "橄榄色")},
    {0x800000, QT_TRANSLATE_NOOP("TfrmFontDialog", "藏青色")},
    {0x800080, QT_TRANSLATE_NOOP("TfrmFontDialog", "紫色")},
    {0x808000, QT_TRANSLATE_NOOP("TfrmFontDialog", "深青色")},
    {0x808080, QT_TRANSLATE_NOOP("TfrmFontDialog", "灰色")},
    {0xC0C0C0, QT_TRANSLATE_NOOP("TfrmFontDialog", "银色")},
    {0x0000FF, QT_TRANSLATE_NOOP("TfrmFontDialog", "红色")},
    {0x00FF00, QT_TRANSLATE_NOOP("TfrmFontDialog", "酸橙色")},
    {0x00FFFF, QT_TRANSLATE_NOOP("TfrmFontDialog", "黄色")},
    {0xFF0000, QT_TRANSLATE_NOOP("TfrmFontDialog", "蓝色")},
    {0xFF00FF, QT_TRANSLATE_NOOP("TfrmFontDialog", "紫红色")},
    {0xFFFF00, QT_TRANSLATE_NOOP("TfrmFontDialog", "水绿色")},
    {0xFFFFFF, QT_TRANSLATE_NOOP("TfrmFontDialog", "白色")},
};

// A framed colour patch for the combo box items; the rectangle is one pixel smaller so its right
// and bottom edges fall inside the pixmap.
QIcon Swatch(TColor color) {
    QPixmap pixmap(24, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(color));
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

QString RunFileDialog(const TFileDialogOptions& options, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(options.Title),
                       QString::fromStdString(options.InitialDir));
    dialog.setAcceptMode(mode);
    // Open mode accepts only an existing file, save mode any name; an empty converted filter
    // leaves the dialog without a name filter.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    const std::string filters = QtNameFilters(options.Filter);
    if (!filters.empty())
        dialog.setNameFilter(QString::fromStdString(filters));
    dialog.setDefaultSuffix(QString::fromStdString(options.DefaultExt));
    // Cancel or an empty selection gives an empty string, which callers take as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

// Fields come in pairs of description and patterns; an odd last field has no pair and is skipped,
// as is a pair whose patterns are all blank. Example: "Text (*.txt)|*.txt|All|*.*" gives "Text
// (*.txt);;All (*.*)".
std::string QtNameFilters(const std::string& windowsFilter) {
    const std::vector<std::string> fields = SplitFields(windowsFilter);
    std::string result;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        const std::vector<std::string> patterns = SplitPatterns(fields[i + 1]);
        if (patterns.empty())
            continue;
        if (!result.empty())
            result += ";;";
        result += QtFilter(TrimBlanks(fields[i]), patterns);
    }
    return result;
}

TfrmFontDialog::TfrmFontDialog(const TFontChoice& start, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgFont"));
    setWindowTitle(tr("字体"));

    FontPanel = new QFontDialog(this);
    FontPanel->setObjectName(QStringLiteral("FontPanel"));
    // Qt::Widget makes the QFontDialog a child panel inside this dialog rather than a window;
    // NoButtons leaves OK and Cancel to this dialog's own box.
    FontPanel->setWindowFlags(Qt::Widget);
    FontPanel->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    FontPanel->setCurrentFont(
        QFont(QString::fromStdString(start.Name), std::max<int32_t>(start.Size, 1)));
    StartName_ = start.Name;
    // Kept so Choice can tell whether the user left the family as the panel first resolved it.
    StartFamily_ = FontPanel->currentFont().family();
    // The panel is a dialog of its own: Escape would hide it inside this one.
    FontPanel->installEventFilter(this);

    cmbColor = new QComboBox(this);
    cmbColor->setObjectName(QStringLiteral("cmbColor"));
    for (const TBasicColor& color : kBasicColors)
        cmbColor->addItem(Swatch(color.Value), tr(color.Name), color.Value);
    int index = cmbColor->findData(start.Color);
    if (index < 0) {
        // A colour from elsewhere (a colour scheme, a received note) is kept as it is.
        cmbColor->addItem(Swatch(start.Color), tr("当前颜色"), start.Color);
        index = cmbColor->count() - 1;
    }
    cmbColor->setCurrentIndex(index);
    auto* colorLabel = new QLabel(tr("颜色(&C):"), this);
    colorLabel->setBuddy(cmbColor);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(cmbColor);
    colorRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FontPanel);
    layout->addLayout(colorRow);
    layout->addWidget(Buttons);
}

TFontChoice TfrmFontDialog::Choice() const {
    const QFont font = FontPanel->currentFont();
    // A stored name that is shown as a substitute ("MS Sans Serif" as "Sans Serif") stays as
    // it is unless the user picks another family.
    const std::string name =
        font.family() == StartFamily_ ? StartName_ : font.family().toStdString();
    // currentData holds the TColor given to addItem, so a kept colour comes back unchanged.
    // pointSize is -1 for a font sized in pixels; max turns that into 1.
    return {name, std::max(font.pointSize(), 1), cmbColor->currentData().toInt()};
}

bool TfrmFontDialog::eventFilter(QObject* watched, QEvent* event) {
    // Keys the panel's controls leave alone reach the panel; they are meant for this dialog.
    if (watched == FontPanel && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Cancel)) {
            reject();
            return true;
        }
        // Enter counts as OK only without modifiers, the keypad flag aside, so the numeric
        // keypad's Enter works too.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::string TQtDialogs::OpenFile(const TFileDialogOptions& options) {
    return RunFileDialog(options, QFileDialog::AcceptOpen).toStdString();
}

std::string TQtDialogs::SaveFile(const TFileDialogOptions& options) {
    return RunFileDialog(options, QFileDialog::AcceptSave).toStdString();
}

bool TQtDialogs::ChooseFont(TFontChoice& font) {
    // The font is written only on OK, so a cancel leaves the caller's choice untouched.
    TfrmFontDialog dialog(font, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.Choice();
    return true;
}

bool TQtDialogs::ChooseColor(int32_t& color) {
    // A system colour starts as the colour it shows now; the choice is always a plain value.
    const QColor chosen = QColorDialog::getColor(ToQColor(color), QApplication::activeWindow());
    // getColor returns an invalid colour when the dialog is cancelled.
    if (!chosen.isValid())
        return false;
    color = FromQColor(chosen);
    return true;
}

bool TQtDesktop::OpenPath(const std::string& path) {
    // fromLocalFile turns the path into a file URL, escaping spaces and other special characters.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool TQtDesktop::OpenUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

bool TQtDesktop::PlaySound(const std::string& path) {
    const QString file = QString::fromStdString(path);
    // An empty path, or one that is not a regular file, fails before any player is searched for.
    if (path.empty() || !QFileInfo(file).isFile())
        return false;
    // The first of these players found on PATH is started detached, and the result is whether it
    // started; none found gives false.
    for (const char* player : {"pw-play", "paplay", "aplay"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(player));
        if (!program.isEmpty())
            return QProcess::startDetached(program, {file});
    }
    return false;
}

bool TQtDesktop::HasSystemTray() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}
