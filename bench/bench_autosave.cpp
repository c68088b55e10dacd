// Typing with autosave on and 1,024 open notes: the user-interface thread's time for each
// keystroke (the key press and release delivered to a note's body, with everything the program
// does for them; goal below 1 ms at the median and the 99th percentile), the longest turn of
// the event loop while typing goes on (where autosave takes its snapshots), and the time from
// the last keystroke to its text in the note's file on disk.
// The program starts as on a desktop (TVornApp::Start over a prepared program folder) on Qt's
// offscreen platform; the files go to a temporary folder.
//
//   bench_autosave [keys]    600 keystrokes, 15 ms apart, when not given

#include "BenchServices.h"
#include "ManyNotes.h"
#include "app/UVornApp.h"
#include "note/UNoteBody.h"
#include "note/UfrmNote.h"
#include "platform/UQtDialogs.h"
#include "storage/UFileUtil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void Key(QWidget* editor, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &press);
    QApplication::sendEvent(editor, &release);
}

} // namespace

int main(int argc, char* argv[]) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    const int keys = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;

    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    PrepareFolder(folder);
    TBenchPrompt prompt;
    TBenchScreens screens;
    TBenchClock clock;
    TQtDialogs dialogs;
    TQtDesktop desktop;
    auto app = std::make_unique<TVornApp>(
        TServices{prompt, screens, clock, dialogs, desktop, folder, "", folder, ""});
    if (!app->Start() || static_cast<int>(app->Session().Notes().size()) != kNotes) {
        std::fprintf(stderr, "the program did not start with %d notes\n", kNotes);
        return EXIT_FAILURE;
    }
    TfrmNote& note = *app->Session().Notes().front();
    auto* body = note.findChild<TNoteBody*>();
    QPlainTextEdit* editor = body != nullptr ? body->Editor() : nullptr;
    if (editor == nullptr) {
        std::fprintf(stderr, "the note has no body\n");
        return EXIT_FAILURE;
    }
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QApplication::processEvents();

    std::vector<double> keyMs;
    double longestTurnMs = 0;
    QElapsedTimer clockKey;
    for (int i = 0; i < keys; ++i) {
        const QString letter(QChar(u'a' + i % 26));
        clockKey.start();
        Key(editor, Qt::Key_A + i % 26, letter);
        keyMs.push_back(static_cast<double>(clockKey.nsecsElapsed()) / 1e6);
        // The time between keystrokes of a fast typist, spent in the event loop.
        QElapsedTimer between;
        between.start();
        while (between.elapsed() < 15) {
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            longestTurnMs = std::max(longestTurnMs, static_cast<double>(turn.nsecsElapsed()) / 1e6);
        }
    }
    const std::string file = NoteFileName(folder, note.NoteId());
    const auto waitForDisk = [&file, &note](QElapsedTimer& since) {
        const std::string expected = note.Text();
        while (ReadFileIfExists(file).value_or("") != expected && since.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        return ReadFileIfExists(file).value_or("") == expected
                   ? static_cast<double>(since.nsecsElapsed()) / 1e6
                   : -1.0;
    };
    // Everything typed so far reaches the disk; then a short burst, and from its last key the
    // wait for the quiet time and the write.
    QElapsedTimer flushed;
    flushed.start();
    const bool reachedAll = waitForDisk(flushed) >= 0;
    for (int i = 0; i < 10; ++i) {
        Key(editor, Qt::Key_Z, QStringLiteral("z"));
        QElapsedTimer between;
        between.start();
        while (between.elapsed() < 15)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QElapsedTimer toDisk;
    toDisk.start();
    const double diskMs = waitForDisk(toDisk);
    const bool reached = reachedAll && diskMs >= 0;

    std::printf("keystrokes with autosave on, %d open notes (%d keys, 15 ms apart):\n", kNotes,
                keys);
    std::printf("  UI-thread time per keystroke: median %.3f ms, p99 %.3f ms, max %.3f ms "
                "(goal < 1 ms at median and p99: %s)\n",
                Percentile(keyMs, 0.5), Percentile(keyMs, 0.99), Percentile(keyMs, 1.0),
                Percentile(keyMs, 0.5) < 1 && Percentile(keyMs, 0.99) < 1 ? "met" : "NOT met");
    std::printf("  longest event-loop turn while typing: %.3f ms\n", longestTurnMs);
    if (!reached) {
        std::printf("  the last keystroke did not reach the disk within 30 s\n");
        return EXIT_FAILURE;
    }
    std::printf("  last keystroke to the bytes on disk: %.0f ms (goal: about 2 s)\n", diskMs);
    return EXIT_SUCCESS;
}
