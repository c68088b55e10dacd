#pragma once

#include "net/UAddressBook.h"
#include "net/UReceiveQueue.h"
#include "net/USmtpServer.h"
#include "net/USmtpSession.h"

#include <string>

// The network side of the program: the address book, the receive queue (a spool folder beside
// the notes) and the SMTP server that fills them. The server's thread only ever reaches the book
// and the queue, each under its own lock; everything else here belongs to the user-interface
// thread.
class Tdm : public ISmtpDelivery {
public:
    // The address book is "addrbook.txt" in the program folder, the spool "vornspool/"; nothing
    // is read until Load.
    explicit Tdm(const std::string& appFolder);
    ~Tdm() override;

    // Takes in the messages a former run left in the spool, then reads the address book, or
    // writes an empty one. Raises Exception on errors of the address book.
    void Load();

    // On the server's thread: the message joins the spool, and once it is there its sender (the
    // From header's address) joins the address book; only then may the sender be told it was
    // taken.
    TDeliveryResult Deliver(const TSmtpMessage& message) override;
    bool HasRoom() override { return ReceiveQueue.HasRoom(); }

    TAddressBook AddressBook;
    TReceiveQueue ReceiveQueue;
    TSmtpServer SMTPServer;
    // The bracketed identity of the last greeting the SMTP client received.
    std::string LastServerIdentity;
};
