#include "net/Udm.h"

#include <exception>

Tdm::Tdm(const std::string& appFolder)
    : AddressBook(appFolder + "addrbook.txt"), ReceiveQueue(SpoolFolder(appFolder)),
      SMTPServer(*this) {}

Tdm::~Tdm() {
    // The server's thread must not deliver into a book and queue that are going away.
    SMTPServer.Stop();
}

void Tdm::Load() {
    ReceiveQueue.Load();
    AddressBook.Load();
}

TDeliveryResult Tdm::Deliver(const TSmtpMessage& message) {
    std::vector<std::string> lines;
    lines.reserve(message.BodyLines.size() + 1);
    lines.push_back(message.XVorn);
    lines.insert(lines.end(), message.BodyLines.begin(), message.BodyLines.end());
    try {
        if (!ReceiveQueue.EnqueueMessage(lines))
            return TDeliveryResult::QueueFull;
    } catch (const std::exception&) {
        return TDeliveryResult::LocalError; // not on the disk, so not promised
    }
    // Only the sender of a kept note is remembered: refused messages leave no trace in the book.
    AddressBook.AddToAddressBook(message.From, true, TAddressBook::TUse::Received);
    return TDeliveryResult::Accepted;
}
