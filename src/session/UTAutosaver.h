#pragma once

#include "storage/UBackgroundWriter.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class TNotesSession;
class TfrmNote;

// Writes what changed without waiting for a save point: a note's text 2 s after the last
// change (at most 10 s while typing goes on), the notes index and the settings 2 s after
// anything they hold changed. Texts and the index are written on a thread of their own, so
// typing never waits for the disk. A file that cannot be written is reported once, keeps its
// changes marked and is tried again at the next change or save point.
class TAutosaver : public QObject {
    Q_OBJECT

public:
    static constexpr int QuietMs = 2000;
    static constexpr int LongestMs = 10000;

    explicit TAutosaver(TNotesSession& session);
    ~TAutosaver() override;

    // Changes count from here on; what start-up itself did is on disk already.
    void Start() { Started_ = true; }
    // Follows the note's text, place and size.
    void Watch(TfrmNote& note);

    void TextChanged();
    void RecordsChanged();
    void SettingsChanged();

    // Returns once every autosave handed over is on the disk. The save points and everything
    // else that touches note files call it first, so an older autosave never lands after them.
    void Finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SaveTexts();
    void SaveIndex();
    void SaveSettings();
    void TextsWritten(const std::vector<TFileWrite>& writes, const std::vector<int32_t>& ids);
    void IndexWritten(const TFileWrite& write);
    // A failure is reported when the file starts failing, not at every try.
    void Failed(const std::string& path, const std::string& error);

    TNotesSession& Session_;
    bool Started_ = false;
    QTimer Quiet_;
    QTimer Longest_;
    QTimer Records_;
    QTimer Settings_;
    std::string LastIndex_;
    std::set<std::string> Failing_;
    TBackgroundWriter Writer_; // last: its thread ends before the rest goes
};
