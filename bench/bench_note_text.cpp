// Opening and painting a note whatever its text: the program starts (TVornApp::Start) over a
// folder whose one note, 400 x 300 and read-only as a received note is, holds
//   word   one unbroken word of 1 MiB,
//   lines  1 MiB of short lines,
//   many   100,000 lines,
//   short  three short lines (for comparison: what the start costs anyway).
// For each: from the start to the body's first paint (goal below 200 ms), later paints of the
// body through the event loop, as an expose brings them (goal below 20 ms each), then what a
// click into the body does (the editor made, given the text and painted) and the editor's later
// paints. Runs on the platform Qt is given: `./vorn.sh bench` runs it under xvfb-run.
//
//   bench_note_text [word|lines|many|short|word:<bytes>]...    the first four when none is given

#include "BenchServices.h"
#include "app/UVornApp.h"
#include "note/UNoteBody.h"
#include "note/UfrmNote.h"
#include "platform/UQtDialogs.h"
#include "storage/UNoteFiles.h"
#include "storage/UTConfigurationManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPaints = 20;
constexpr size_t kMiB = 1 << 20;

std::string OneWord(size_t length) {
    std::string text(length, 'a');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

std::string ShortLines() {
    std::string text;
    for (int line = 1; text.size() < kMiB; ++line)
        text += "Line " + std::to_string(line) + " of a long note\r\n";
    return text;
}

std::string ManyLines() {
    std::string text;
    for (int line = 1; line <= 100000; ++line)
        text += std::to_string(line) + "\r\n";
    return text;
}

std::string TextFor(const std::string& name) {
    if (name == "word")
        return OneWord(kMiB);
    if (name.starts_with("word:"))
        return OneWord(std::stoul(name.substr(5)));
    if (name == "lines")
        return ShortLines();
    if (name == "many")
        return ManyLines();
    return "Buy milk\r\nCall back\r\nWater the plants";
}

void PrepareOneNote(const std::string& folder, const std::string& text) {
    WriteBytes(folder + "vorn.ini", "[Strings]\r\nsIdentity=bench\r\n");
    QDir().mkpath(QString::fromStdString(NotesFolder(folder)));
    TConfigurationManager index(folder + "vornnotes.xml", [] { return TNoteDefaults(); });
    WriteBytes(NoteFileName(folder, 1), text);
    TNoteConfig config;
    config.Id = 1;
    config.Left = 100;
    config.Top = 100;
    config.Width = 400;
    config.Height = 300;
    config.ReadOnly = true;
    index.Add(1, config);
    index.Save();
}

double Ms(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// Runs the event loop until the widget has painted once more than `paints`, for at most 10 s.
bool WaitForPaint(const TPaintCounter& counter, int paints) {
    QElapsedTimer limit;
    limit.start();
    while (counter.Paints <= paints && limit.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    return counter.Paints > paints;
}

// The median and the longest of kPaints repaints of the widget through the event loop, as an
// expose brings them.
std::pair<double, double> LaterPaints(QWidget& widget) {
    TPaintCounter counter(widget);
    std::vector<double> ms;
    for (int i = 0; i < kPaints; ++i) {
        QElapsedTimer timer;
        timer.start();
        widget.update();
        if (!WaitForPaint(counter, counter.Paints))
            return {-1, -1};
        ms.push_back(Ms(timer));
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

const char* Met(bool met) {
    return met ? "met" : "NOT met";
}

bool RunCase(const std::string& name) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    PrepareOneNote(folder, TextFor(name));
    TBenchPrompt prompt;
    TBenchScreens screens;
    TBenchClock clock;
    TQtDialogs dialogs;
    TQtDesktop desktop;

    QElapsedTimer open;
    open.start();
    auto app = std::make_unique<TVornApp>(
        TServices{prompt, screens, clock, dialogs, desktop, folder, "", folder, ""});
    if (!app->Start() || app->Session().Notes().size() != 1) {
        std::fprintf(stderr, "%s: the program did not start with its note\n", name.c_str());
        return false;
    }
    TfrmNote& note = *app->Session().Notes().front();
    auto* body = note.findChild<TNoteBody*>();
    TPaintCounter bodyPaints(*body);
    if (!WaitForPaint(bodyPaints, 0)) {
        std::fprintf(stderr, "%s: the note was not painted within 10 s\n", name.c_str());
        return false;
    }
    const double openMs = Ms(open);
    const auto [paintMedian, paintMax] = LaterPaints(*body);

    QElapsedTimer click;
    click.start();
    QPlainTextEdit* editor = body->Editor();
    TPaintCounter editorPaints(*editor->viewport());
    editor->setFocus();
    if (!WaitForPaint(editorPaints, 0)) {
        std::fprintf(stderr, "%s: the editor was not painted within 10 s\n", name.c_str());
        return false;
    }
    const double clickMs = Ms(click);
    const auto [editorMedian, editorMax] = LaterPaints(*editor->viewport());

    std::printf("%-6s open + first paint %8.1f ms (goal < 200 ms: %s); later paints median "
                "%.2f ms, max %.2f ms (goal < 20 ms: %s)\n",
                name.c_str(), openMs, Met(openMs < 200), paintMedian, paintMax,
                Met(paintMax >= 0 && paintMax < 20));
    std::printf("%-6s click into the body, editor painted %8.1f ms; its later paints median "
                "%.2f ms, max %.2f ms\n",
                "", clickMs, editorMedian, editorMax);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    std::vector<std::string> cases;
    for (int i = 1; i < argc; ++i)
        cases.emplace_back(argv[i]);
    if (cases.empty())
        cases = {"short", "word", "lines", "many"};
    std::printf("a 400 x 300 read-only note on the %s platform:\n",
                QGuiApplication::platformName().toUtf8().constData());
    bool ok = true;
    for (const std::string& name : cases)
        ok = RunCase(name) && ok;
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
