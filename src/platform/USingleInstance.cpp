/*
 * Acquire takes an exclusive flock on the lock file. Once it holds the lock, it writes the
 * holder's host and process into the file and starts a local server that emits ShowRequested when
 * the show command arrives. A copy whose Acquire fails can call HandOver to send that command, or
 * Holder to read who holds the folder. The lock lasts until the destructor closes the descriptor.
 */
#include "platform/USingleInstance.h"

#include "platform/USystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

const QByteArray ShowCommand = "show\n";

} // namespace

// appFolder is joined to the file name without a separator, so it is expected to end in '/'.
TSingleInstance::TSingleInstance(const std::string& appFolder)
    : LockPath_(appFolder + "vorn.lock"), Name_(ServerName(appFolder)) {}

TSingleInstance::~TSingleInstance() {
    if (LockFile_ != -1)
        ::close(LockFile_); // releases the lock
}

std::string TSingleInstance::ServerName(const std::string& appFolder) {
    const QString folder = QDir(QString::fromStdString(appFolder)).canonicalPath();
    // The key joins the canonical folder with the user id, so two users of one folder get
    // different names. The name is "vorn-" plus the first 16 hex digits of the key's SHA-1.
    const QByteArray key = (folder + QLatin1Char('\n') + QString::number(::getuid())).toUtf8();
    return "vorn-" +
           QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16).toStdString();
}

bool TSingleInstance::Acquire() {
    const int file = ::open(LockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file == -1)
        return true; // a folder where no lock can be made is no reason to refuse to start
    // LOCK_NB makes a held lock fail at once instead of waiting for its holder to exit.
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        ::close(file);
        return false;
    }
    LockFile_ = file;
    const std::string holder = HostName() + ", process " + std::to_string(::getpid()) + "\n";
    // Truncating first keeps a shorter line from leaving the tail of an earlier holder's line. A
    // failed write is ignored.
    if (::ftruncate(file, 0) == 0 && ::write(file, holder.data(), holder.size()) < 0) {
        // the holder's name only helps a message; the lock is what counts
    }

    Server_ = std::make_unique<QLocalServer>();
    // UserAccessOption limits the socket to the user who created it.
    Server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = QString::fromStdString(Name_);
    // This runs only once the lock is held, so a leftover socket cannot belong to a live holder of
    // the same lock.
    QLocalServer::removeServer(name); // the socket of a copy that was killed
    Server_->listen(name);
    connect(Server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = Server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Each chunk read is searched for "show" without its newline, so a sender need not
                // end with one.
                if (socket->readAll().contains(ShowCommand.trimmed()))
                    Q_EMIT ShowRequested();
            });
        }
    });
    return true;
}

bool TSingleInstance::HandOver() const {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(Name_));
    // Connecting and writing each wait at most 2000 ms.
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(ShowCommand);
    const bool sent = socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    return sent;
}

// Reads the first line of the lock file; empty when it cannot be read.
std::string TSingleInstance::Holder() const {
    std::ifstream file(LockPath_);
    std::string line;
    std::getline(file, line);
    return line;
}
