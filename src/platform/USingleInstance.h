#pragma once

#include <QObject>

#include <memory>
#include <string>

class QLocalServer;

// One running copy per notes folder. The first copy takes a lock in the folder (so copies of
// other users or on other computers sharing the folder are caught too; the system drops the
// lock of a copy that was killed) and listens on a local socket; a second start hands over to
// it, so the running copy can show itself, and ends.
class TSingleInstance : public QObject {
    Q_OBJECT

public:
    explicit TSingleInstance(const std::string& appFolder);
    ~TSingleInstance() override;

    // True when this copy now holds the folder.
    bool Acquire();
    // Asks the copy that holds the folder to show itself; false when it cannot be reached
    // (it runs for another user or on another computer).
    bool HandOver() const;
    // Who holds the lock, as the holder wrote it ("host, process 123").
    std::string Holder() const;

    // The local socket's name for a folder: one per folder and user.
    static std::string ServerName(const std::string& appFolder);

Q_SIGNALS:
    // A second start asked to see the running copy.
    void ShowRequested();

private:
    std::string LockPath_;
    std::string Name_;
    int LockFile_ = -1;
    std::unique_ptr<QLocalServer> Server_;
};
