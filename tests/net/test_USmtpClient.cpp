#include "net/USmtpClient.h"

#include "CoreApplication.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// The dialogue alone

const std::string kGreeting = "220 Welcome to Vorn v2.04b SMTP Server [anna@peerpc:1784]\r\n";

// The message every dialogue case sends; no line starts with a dot, so its DATA block needs no
// stuffing.
std::vector<std::string> SampleLines() {
    return {"From: bob@pc1:1784",
            "Subject: Vorn v2.04b",
            "X-Vorn: {200,150,255,\"Arial\",8,0}",
            "",
            "Hello",
            "",
            "[Sender: bob@pc1:1784]"};
}

// HELO name "pc1", envelope sender "bob@pc1:1784", recipient "anna@peerpc"; the commands in
// kVornPeer are built from exactly these.
TSmtpClientDialogue SampleDialogue() {
    return TSmtpClientDialogue("pc1", "bob@pc1:1784", "anna@peerpc", SampleLines());
}

// SampleLines joined with CR LF and closed by the lone dot line, as the dialogue must send it
// after the 354 reply.
const std::string kSampleData = "From: bob@pc1:1784\r\nSubject: Vorn v2.04b\r\n"
                                "X-Vorn: {200,150,255,\"Arial\",8,0}\r\n\r\nHello\r\n\r\n"
                                "[Sender: bob@pc1:1784]\r\n.\r\n";

// One step of a dialogue: a reply fed to Receive and the exact bytes Receive must return for it.
struct TExchange {
    std::string Reply;
    std::string Sent; // what the client answers it with
};

// The replies of a Vorn peer (EHLO refused) and what the client sends after each.
const std::vector<TExchange> kVornPeer = {
    {kGreeting, "EHLO pc1\r\n"},
    {"500 命令未确认\r\n", "HELO pc1\r\n"},
    {"250 您好 pc1\r\n", "RSET\r\n"},
    {"250 确定\r\n", "MAIL FROM:<bob@pc1:1784>\r\n"},
    {"250 bob@pc1:1784 地址正确\r\n", "RCPT TO:<anna@peerpc>\r\n"},
    {"250 anna@peerpc 地址正确\r\n", "DATA\r\n"},
    {"354 开始邮件输入;结束 <CRLF>.<CRLF>\r\n", kSampleData},
    {"250 确定\r\n", "QUIT\r\n"},
};

// Before each reply the dialogue must still be running, and Receive must return exactly the
// expected bytes; a reply that needs no answer expects "".
void Play(TSmtpClientDialogue& dialogue, const std::vector<TExchange>& exchanges) {
    for (size_t i = 0; i < exchanges.size(); ++i) {
        SCOPED_TRACE("reply " + std::to_string(i) + ": " + exchanges[i].Reply);
        EXPECT_FALSE(dialogue.Finished());
        EXPECT_EQ(dialogue.Receive(exchanges[i].Reply), exchanges[i].Sent);
    }
}

TEST(TSmtpClientDialogue, SucceedsAgainstPeersWithAndWithoutEhlo) {
    const std::vector<TExchange> ehloPeer = {
        {"220 mx.example ESMTP ready\r\n", "EHLO pc1\r\n"},
        {"250-mx.example\r\n250-PIPELINING\r\n250-8BITMIME\r\n250 HELP\r\n", "RSET\r\n"},
        {"250 2.0.0 Ok\r\n", "MAIL FROM:<bob@pc1:1784>\r\n"},
        {"250 2.1.0 Ok\r\n", "RCPT TO:<anna@peerpc>\r\n"},
        {"251 2.1.5 will forward\r\n", "DATA\r\n"},
        {"354 go ahead\r\n", kSampleData},
        {"250-2.0.0 queued\r\n250 as 1234\r\n", "QUIT\r\n"},
    };
    // RSET's answer does not matter, refusal included.
    std::vector<TExchange> refusedReset = kVornPeer;
    // Index 3 is the reply to RSET (the command sent after index 2), so a 502 there still leads on
    // to MAIL FROM.
    refusedReset[3].Reply = "502 not here\r\n";

    const struct {
        const char* Name;
        std::vector<TExchange> Exchanges;
        std::string Identity;
    } cases[] = {
        {"Vorn peer refuses EHLO", kVornPeer, "anna@peerpc:1784"},
        {"ESMTP peer", ehloPeer, ""},
        {"RSET refused", refusedReset, "anna@peerpc:1784"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSmtpClientDialogue dialogue = SampleDialogue();
        Play(dialogue, c.Exchanges);
        EXPECT_TRUE(dialogue.Finished());
        EXPECT_TRUE(dialogue.Succeeded());
        EXPECT_TRUE(dialogue.QuitSent());
        EXPECT_EQ(dialogue.Error(), "");
        // The identity comes from the greeting's brackets; the ESMTP greeting has none, so it
        // stays empty.
        EXPECT_EQ(dialogue.LastServerIdentity(), c.Identity);
        // QUIT's answer is not awaited; whatever comes later is ignored.
        EXPECT_EQ(dialogue.Receive("221 bye\r\n500 what\r\n"), "");
        EXPECT_TRUE(dialogue.Succeeded());
    }
}

// Replies are buffered until a full line arrives, so the cut points between reads must not change
// what is sent.
TEST(TSmtpClientDialogue, RepliesSplitAnywhereAndBareLineFeeds) {
    std::string replies;
    std::string expected;
    for (const TExchange& exchange : kVornPeer) {
        replies += exchange.Reply;
        expected += exchange.Sent;
    }
    // One byte at a time.
    TSmtpClientDialogue bytewise = SampleDialogue();
    std::string sent;
    for (const char c : replies)
        sent += bytewise.Receive(std::string_view(&c, 1));
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(bytewise.Succeeded());

    // Several replies in one read (a peer that does not wait for the commands).
    TSmtpClientDialogue atOnce = SampleDialogue();
    // All replies in one read give all answers in one string, in the same order.
    EXPECT_EQ(atOnce.Receive(replies), expected);
    EXPECT_TRUE(atOnce.Succeeded());

    // Lines ended by LF alone.
    TSmtpClientDialogue lf = SampleDialogue();
    // "220-first [id]" continues the greeting and "220 second" ends it, so EHLO goes out only
    // after the second line; a 500 to EHLO is followed by HELO rather than RSET.
    EXPECT_EQ(lf.Receive("220-first [id]\n220 second\n"), "EHLO pc1\r\n");
    EXPECT_EQ(lf.Receive("250 ok\n"), "RSET\r\n");
    EXPECT_EQ(lf.LastServerIdentity(), "id");
}

// Each case plays kVornPeer up to Step, then feeds Reply instead of kVornPeer[Step]. A 4xx becomes
// Temporary and anything else Permanent. The lines of a multi-line reply are joined with "\n".
// Index 3 is the RSET reply: its code does not matter, but a line that is no reply at all still
// fails.
TEST(TSmtpClientDialogue, UnexpectedReplyFailsWithThePeersText) {
    const struct {
        const char* Name;
        size_t Step; // index into kVornPeer of the reply that is replaced
        std::string Reply;
        std::string Error;
        TSmtpFailure Failure; // 4xx may pass, anything else will not
    } cases[] = {
        {"no service", 0, "554 no service here\r\n", "554 no service here",
         TSmtpFailure::Permanent},
        {"greeting 4xx", 0, "421 busy\r\n", "421 busy", TSmtpFailure::Temporary},
        {"EHLO 4xx is no refusal", 1, "421 closing\r\n", "421 closing", TSmtpFailure::Temporary},
        {"HELO refused", 2, "501 Syntax Error in parameters or arguments\r\n",
         "501 Syntax Error in parameters or arguments", TSmtpFailure::Permanent},
        {"MAIL refused", 4, "550 5.7.1 not you\r\n", "550 5.7.1 not you", TSmtpFailure::Permanent},
        {"RCPT 252", 5, "252 cannot verify\r\n", "252 cannot verify", TSmtpFailure::Permanent},
        {"RCPT refused", 5, "550-no such user\r\n550 try another\r\n",
         "550-no such user\n550 try another", TSmtpFailure::Permanent},
        {"message deferred", 7, "452 4.3.1 too many notes waiting\r\n",
         "452 4.3.1 too many notes waiting", TSmtpFailure::Temporary},
        {"DATA answered 250", 6, "250 ok\r\n", "250 ok", TSmtpFailure::Permanent},
        {"DATA refused", 6, "503 \r\n", "503 ", TSmtpFailure::Permanent},
        {"message refused", 7, "554 5.6.0 rejected\r\n", "554 5.6.0 rejected",
         TSmtpFailure::Permanent},
        {"not SMTP", 0, "HTTP/1.1 400 Bad Request\r\n", "HTTP/1.1 400 Bad Request",
         TSmtpFailure::Permanent},
        {"no code", 3, "ok\r\n", "ok", TSmtpFailure::Permanent},
        {"empty line", 3, "\r\n", "The peer's answer is not an SMTP reply",
         TSmtpFailure::Permanent},
        {"bad separator", 3, "250+ok\r\n", "250+ok", TSmtpFailure::Permanent},
        {"continuation then garbage", 3, "250-one\r\nnonsense\r\n", "250-one\nnonsense",
         TSmtpFailure::Permanent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSmtpClientDialogue dialogue = SampleDialogue();
        // The unchanged prefix, so the dialogue waits exactly for the reply under test.
        Play(dialogue, std::vector<TExchange>(kVornPeer.begin(), kVornPeer.begin() + c.Step));
        // Every failure is answered with QUIT, and the peer's text becomes Error.
        EXPECT_EQ(dialogue.Receive(c.Reply), "QUIT\r\n");
        EXPECT_TRUE(dialogue.Finished());
        EXPECT_FALSE(dialogue.Succeeded());
        EXPECT_TRUE(dialogue.QuitSent());
        EXPECT_EQ(dialogue.Error(), c.Error);
        EXPECT_EQ(dialogue.Failure(), c.Failure);
        // After the failure the dialogue is finished, and any later reply gets no answer.
        EXPECT_EQ(dialogue.Receive("250 ok\r\n"), "");
    }
}

// The identity is the text between the first "[" and the next "]" in a 220 greeting, kept as it is
// (a leading space too); control characters inside are dropped, and a missing pair or empty
// brackets give "".
TEST(TSmtpClientDialogue, IdentityIsTheGreetingsBracketedText) {
    const struct {
        const char* Name;
        std::string Greeting;
        std::string Identity;
    } cases[] = {
        {"Vorn peer", kGreeting, "anna@peerpc:1784"},
        {"default port", "220 Welcome to Vorn v2.04b SMTP Server [ anna@pc:56784]\r\n",
         " anna@pc:56784"},
        {"no brackets", "220 mx.example ESMTP\r\n", ""},
        {"no closing bracket", "220 mx [anna@pc\r\n", ""},
        {"closing first", "220 mx ]anna@pc[\r\n", ""},
        {"empty brackets", "220 []\r\n", ""},
        {"second line", "220-mx.example\r\n220 Vorn [anna@pc]\r\n", "anna@pc"},
        {"first line wins", "220-[one]\r\n220 [two]\r\n", "one"},
        {"control characters dropped", "220 [an\x01na\r@pc\x7f]\r\n", "anna@pc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSmtpClientDialogue dialogue = SampleDialogue();
        EXPECT_EQ(dialogue.Receive(c.Greeting), "EHLO pc1\r\n");
        EXPECT_EQ(dialogue.LastServerIdentity(), c.Identity);
        // Later replies do not replace it.
        dialogue.Receive("220 [other]\r\n");
        // Set once from the greeting; the later 220 with "[other]" leaves it as it was.
        EXPECT_EQ(dialogue.LastServerIdentity(), c.Identity);
    }
    // A refused greeting still names the peer it came from only when it is a 220.
    TSmtpClientDialogue refused = SampleDialogue();
    // The bracketed text of a 554 greeting is not taken as the identity.
    refused.Receive("554 [spam@trap]\r\n");
    EXPECT_EQ(refused.LastServerIdentity(), "");
}

// Reply lines longer than MaxReplyLine are cut into pieces that belong to the same line; only the
// text gathered for an error is bounded, by MaxReplyText.
TEST(TSmtpClientDialogue, OverlongReplyLinesAreSplitNotErrors) {
    const size_t max = TSmtpClientDialogue::MaxReplyLine;
    TSmtpClientDialogue dialogue = SampleDialogue();
    // The identity is in the first piece; the rest of the line goes with it.
    EXPECT_EQ(dialogue.Receive("220 [anna@pc] " + std::string(5000, 'x') + "\r\n"), "EHLO pc1\r\n");
    EXPECT_EQ(dialogue.LastServerIdentity(), "anna@pc");
    // Exactly as long as the limit, and a continuation line far over it.
    EXPECT_EQ(dialogue.Receive("500 " + std::string(max - 4, 'y') + "\r\n"), "HELO pc1\r\n");
    // A continuation line of 3 * max + 7 bytes splits into several pieces, and all of them still
    // continue the reply that "250 ok" closes.
    std::string longEhlo = "250-" + std::string(3 * max + 7, 'z') + "\r\n250 ok\r\n";
    EXPECT_EQ(dialogue.Receive(longEhlo), "RSET\r\n");
    // A long line that looks like a reply after the split point is still text of its line.
    EXPECT_EQ(dialogue.Receive("250 " + std::string(max - 4, 'r') + "554 no\r\n"),
              "MAIL FROM:<bob@pc1:1784>\r\n");
    // A huge refusal: the error keeps its beginning, bounded.
    std::string huge = "550 " + std::string(100000, 'e') + "\r\n";
    // The 550 fails the dialogue, and Error starts with the reply's first bytes.
    EXPECT_EQ(dialogue.Receive(huge), "QUIT\r\n");
    EXPECT_EQ(dialogue.Error().substr(0, 8), "550 eeee");
    EXPECT_LE(dialogue.Error().size(), TSmtpClientDialogue::MaxReplyText);
}

// Each line that begins with a dot gets one more dot. Every line break inside a line (LF, CR LF or
// a lone CR) becomes one CR LF, and a lone dot line follows. For example, "x\n.\n.y" splits into
// "x", "." and ".y", which are sent as "x", ".." and "..y"; LF then CR counts as two breaks.
TEST(TSmtpClientDialogue, MessageDataIsDotStuffedAndFramed) {
    const struct {
        const char* Name;
        std::vector<std::string> Lines;
        std::string Data;
    } cases[] = {
        {"nothing", {}, ".\r\n"},
        {"plain", {"Subject: x", "", "body"}, "Subject: x\r\n\r\nbody\r\n.\r\n"},
        {"dots",
         {".", "..", ".hidden", "a.b", " .", ""},
         "..\r\n...\r\n..hidden\r\na.b\r\n .\r\n\r\n.\r\n"},
        {"8-bit", {"你好", "\xff\xfe"}, "你好\r\n\xff\xfe\r\n.\r\n"},
        {"LF inside", {"a\nb"}, "a\r\nb\r\n.\r\n"},
        {"CR LF inside", {"a\r\nb"}, "a\r\nb\r\n.\r\n"},
        {"CR inside", {"a\rb"}, "a\r\nb\r\n.\r\n"},
        {"LF CR is two breaks", {"a\n\rb"}, "a\r\n\r\nb\r\n.\r\n"},
        {"break then dot", {"x\n.\n.y"}, "x\r\n..\r\n..y\r\n.\r\n"},
        {"break at the end", {"tail\n"}, "tail\r\n\r\n.\r\n"},
        {"breaks only", {"\r\r\n"}, "\r\n\r\n\r\n.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string data = TSmtpClientDialogue::MessageData(c.Lines);
        EXPECT_EQ(data, c.Data);
        // Whatever the input, every CR in the output must be followed by an LF, and every LF must
        // be preceded by a CR.
        for (size_t i = 0; i < data.size(); ++i) {
            if (data[i] == '\r') {
                EXPECT_TRUE(i + 1 < data.size() && data[i + 1] == '\n') << "bare CR at " << i;
            }
            if (data[i] == '\n') {
                EXPECT_TRUE(i > 0 && data[i - 1] == '\r') << "bare LF at " << i;
            }
        }
    }
}

// A CR, LF or NUL in the HELO name, sender or recipient could otherwise start a command of its
// own. The dialogue must be finished and failed at construction, send no QUIT, and answer nothing,
// not even the greeting.
TEST(TSmtpClientDialogue, CommandsCarryNoLineBreaks) {
    const struct {
        const char* Name;
        std::string Helo, From, To;
    } cases[] = {
        {"recipient", "pc1", "bob@pc1", "anna@pc\r\nRCPT TO:<eve@pc>"},
        {"sender", "pc1", "bob@pc1\n", "anna@pc"},
        {"HELO name", "pc\r1", "bob@pc1", "anna@pc"},
        {"NUL", "pc1", std::string("bob\0@pc1", 8), "anna@pc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSmtpClientDialogue dialogue(c.Helo, c.From, c.To, SampleLines());
        EXPECT_TRUE(dialogue.Finished());
        EXPECT_FALSE(dialogue.Succeeded());
        EXPECT_FALSE(dialogue.Error().empty());
        EXPECT_FALSE(dialogue.QuitSent());
        EXPECT_EQ(dialogue.Receive(kGreeting), "");
    }
    // An empty HELO name is replaced by "localhost".
    TSmtpClientDialogue noName("", "bob@pc1", "anna@pc", {});
    EXPECT_EQ(noName.Receive(kGreeting), "EHLO localhost\r\n");
}

// ---------------------------------------------------------------------------------------------
// Sockets on 127.0.0.1

// A peer that answers as a listening Vorn does unless the test says otherwise, and records
// every line it receives.
class TScriptedPeer : public QObject {
public:
    // Port 0 lets the system pick a free port; Port() reads the one it chose.
    TScriptedPeer() {
        EXPECT_TRUE(Server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&Server_, &QTcpServer::newConnection, this, [this] { Accept(); });
    }
    ~TScriptedPeer() override {
        if (Socket_)
            Socket_->abort();
    }

    int32_t Port() const { return Server_.serverPort(); }

    std::string Greeting = kGreeting;
    bool Silent = false; // accepts the connection and never writes a byte
    // Replaces the reply to a command ("EHLO", "MAIL", ... and "." for the message's end).
    std::map<std::string, std::string> Replies;
    std::string SilentAfter;     // the command after which it stops answering
    std::string CloseAfter;      // the command after which it closes the connection unanswered
    bool CloseWithReply = false; // ... or closes right after its reply

    std::vector<std::string> Lines; // received, without their CR LF
    // Every byte received, unsplit, including the message body.
    std::string Raw;
    // Counts accepted connections, including those replaced later.
    int Connections = 0;
    // Set when the current connection ends, and reset on each accept.
    bool Closed = false;

    bool SawLine(const std::string& line) const {
        return std::find(Lines.begin(), Lines.end(), line) != Lines.end();
    }

private:
    // Resets per-connection state for the new socket. The lambdas compare against Socket_, so
    // signals from an aborted earlier socket change nothing.
    void Accept() {
        QTcpSocket* socket = Server_.nextPendingConnection();
        ++Connections;
        if (Socket_) { // one client at a time; a later one replaces the earlier
            Socket_->abort();
        }
        Socket_ = socket;
        Pending_.clear();
        InData_ = false;
        Mute_ = Silent;
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (socket == Socket_)
                Read();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket == Socket_)
                Closed = true;
        });
        Closed = false;
        if (!Mute_)
            Write(Greeting);
    }

    void Write(const std::string& bytes) {
        Socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // Splits only on CR LF; a trailing partial line waits in Pending_ for the next read. Each
    // complete line is recorded before it is answered.
    void Read() {
        const QByteArray bytes = Socket_->readAll();
        Raw.append(bytes.constData(), static_cast<size_t>(bytes.size()));
        Pending_.append(bytes.constData(), static_cast<size_t>(bytes.size()));
        for (size_t end = Pending_.find("\r\n"); end != std::string::npos;
             end = Pending_.find("\r\n")) {
            const std::string line = Pending_.substr(0, end);
            Pending_.erase(0, end + 2);
            Lines.push_back(line);
            if (!Socket_)
                return;
            Answer(line);
        }
    }

    // Inside the message only the lone dot line counts, as verb "."; otherwise the verb is the
    // text before the first space, then before the first colon, so "MAIL FROM:<x>" gives "MAIL".
    // Muting is checked before anything else, so a silent peer still records lines. A closing
    // without a reply comes before the scripted replies.
    void Answer(const std::string& line) {
        std::string verb;
        if (InData_) {
            if (line != ".")
                return;
            InData_ = false;
            verb = ".";
        } else {
            verb = line.substr(0, line.find(' '));
            verb = verb.substr(0, verb.find(':'));
        }
        if (Mute_)
            return;
        if (verb == CloseAfter && !CloseWithReply) {
            Socket_->disconnectFromHost();
            return;
        }
        // SilentAfter mutes the peer from this command on; the check before Write keeps the reply
        // to this command unsent as well.
        if (verb == SilentAfter)
            Mute_ = true;
        const auto own = Replies.find(verb);
        std::string reply;
        if (own != Replies.end()) {
            reply = own->second;
        } else if (verb == "EHLO") {
            reply = "500 命令未确认\r\n";
        } else if (verb == "HELO") {
            // The argument after "HELO " is echoed, so the reply to "HELO pc1" is "250 您好 pc1".
            reply = "250 您好 " + line.substr(5) + "\r\n";
        } else if (verb == "RSET" || verb == ".") {
            reply = "250 确定\r\n";
        } else if (verb == "MAIL" || verb == "RCPT") {
            reply = "250 " + line.substr(line.find('<')) + " 地址正确\r\n";
        } else if (verb == "DATA") {
            reply = "354 开始邮件输入;结束 <CRLF>.<CRLF>\r\n";
        } else if (verb == "QUIT") {
            // QUIT without a scripted reply gets its 221 and the connection is closed at once.
            Write("221 关闭登录\r\n");
            Socket_->disconnectFromHost();
            return;
        } else {
            reply = "500 语法错误\r\n";
        }
        if (Mute_ && verb == SilentAfter)
            return;
        // A 354 reply, scripted or not, switches to message mode, so later lines are ignored until
        // the lone dot.
        if (reply.substr(0, 3) == "354")
            InData_ = true;
        Write(reply);
        // With CloseWithReply the reply goes out first and the connection closes right after it.
        if (verb == CloseAfter)
            Socket_->disconnectFromHost();
    }

    QTcpServer Server_;
    QTcpSocket* Socket_ = nullptr;
    std::string Pending_;
    bool InData_ = false;
    bool Mute_ = false;
};

// A request for a local peer; ".dotted" checks dot stuffing on a real connection.
TSmtpSendRequest SampleRequest(int32_t port) {
    TSmtpSendRequest request;
    request.Host = "127.0.0.1";
    request.Port = port;
    request.HeloName = "pc1";
    request.EnvelopeFrom = "bob@pc1:1784";
    request.EnvelopeTo = "anna@127.0.0.1";
    request.Lines = {"From: bob@pc1:1784",
                     "X-Vorn: {200,150,255,\"Arial\",8,0}",
                     "",
                     "line one",
                     ".dotted",
                     "",
                     "[Sender: bob@pc1:1784]"};
    return request;
}

// Collects what the client reports.
struct TResults {
    // Appends every result that Finished carries, in order of emission.
    explicit TResults(TSmtpClient& client) {
        QObject::connect(&client, &TSmtpClient::Finished,
                         [this](const TSmtpSendResult& result) { List.push_back(result); });
    }
    std::vector<TSmtpSendResult> List;
};

TEST(TSmtpClient, DeliversToAVornPeerWithTheExpectedCommands) {
    EnsureCoreApplication();
    TScriptedPeer peer;
    TSmtpClient client;
    TResults results(client);
    client.Send(SampleRequest(peer.Port()));
    // Finished must come only from the event loop, never from inside Send.
    EXPECT_TRUE(results.List.empty()); // never from inside Send
    ASSERT_TRUE(RunUntil([&] { return !results.List.empty(); }));
    ASSERT_EQ(results.List.size(), 1u);
    EXPECT_TRUE(results.List[0].Ok());
    EXPECT_EQ(results.List[0].Error, "");
    EXPECT_EQ(results.List[0].LastServerIdentity, "anna@peerpc:1784");
    EXPECT_FALSE(client.Busy());

    // After its last result the client still sends QUIT; the peer sees "..dotted" stuffed, and the
    // lone dot ends the message.
    ASSERT_TRUE(RunUntil([&] { return peer.SawLine("QUIT"); }));
    const std::vector<std::string> expected = {"EHLO pc1",
                                               "HELO pc1",
                                               "RSET",
                                               "MAIL FROM:<bob@pc1:1784>",
                                               "RCPT TO:<anna@127.0.0.1>",
                                               "DATA",
                                               "From: bob@pc1:1784",
                                               "X-Vorn: {200,150,255,\"Arial\",8,0}",
                                               "",
                                               "line one",
                                               "..dotted",
                                               "",
                                               "[Sender: bob@pc1:1784]",
                                               ".",
                                               "QUIT"};
    EXPECT_EQ(peer.Lines, expected);
    EXPECT_TRUE(RunUntil([&] { return peer.Closed; }));
    // A short extra spin shows that closing the connection brings no second Finished.
    RunFor(50);
    EXPECT_EQ(results.List.size(), 1u);
}

// Each case scripts one refusal. The identity from the greeting is still reported on failure, and
// QUIT still reaches the peer.
TEST(TSmtpClient, FailuresCarryThePeersTextAndEndWithQuit) {
    EnsureCoreApplication();
    const struct {
        const char* Name;
        std::map<std::string, std::string> Replies;
        std::string Error;
        TSmtpFailure Failure;
    } cases[] = {
        {"recipient refused",
         {{"RCPT", "550 no such user\r\n"}},
         "550 no such user",
         TSmtpFailure::Permanent},
        {"HELO refused too", {{"HELO", "502 nothing\r\n"}}, "502 nothing", TSmtpFailure::Permanent},
        {"message deferred",
         {{".", "452-too many notes\r\n452 waiting\r\n"}},
         "452-too many notes\n452 waiting",
         TSmtpFailure::Temporary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedPeer peer;
        peer.Replies = c.Replies;
        TSmtpClient client;
        TResults results(client);
        client.Send(SampleRequest(peer.Port()));
        ASSERT_TRUE(RunUntil([&] { return !results.List.empty(); }));
        EXPECT_FALSE(results.List[0].Ok());
        EXPECT_EQ(results.List[0].Error, c.Error);
        EXPECT_EQ(results.List[0].Failure, c.Failure);
        EXPECT_EQ(results.List[0].LastServerIdentity, "anna@peerpc:1784");
        EXPECT_TRUE(RunUntil([&] { return peer.SawLine("QUIT"); }));
    }
}

// A peer that closes without answering, whether after EHLO, DATA or the message end, gives the
// same text and a Temporary failure.
TEST(TSmtpClient, PeerClosingTheConnectionIsAnError) {
    EnsureCoreApplication();
    for (const std::string after : {"EHLO", "DATA", "."}) {
        SCOPED_TRACE(after);
        TScriptedPeer peer;
        peer.CloseAfter = after;
        TSmtpClient client;
        TResults results(client);
        client.Send(SampleRequest(peer.Port()));
        ASSERT_TRUE(RunUntil([&] { return !results.List.empty(); }));
        EXPECT_FALSE(results.List[0].Ok());
        EXPECT_EQ(results.List[0].Error, "The remote host closed the connection");
        EXPECT_EQ(results.List[0].Failure, TSmtpFailure::Temporary);
    }
}

// The 250 to the message end decides success; the close right after it, before QUIT is answered,
// does not turn it into a failure.
TEST(TSmtpClient, PeerClosingRightAfterAcceptingIsASuccess) {
    EnsureCoreApplication();
    TScriptedPeer peer;
    peer.CloseAfter = ".";
    peer.CloseWithReply = true;
    TSmtpClient client;
    TResults results(client);
    client.Send(SampleRequest(peer.Port()));
    ASSERT_TRUE(RunUntil([&] { return !results.List.empty(); }));
    EXPECT_TRUE(results.List[0].Ok()) << results.List[0].Error;
    RunFor(50);
    EXPECT_EQ(results.List.size(), 1u);
}

// ReplyTimeoutMs is shortened so that each silent case fails within a fraction of a second: one
// peer never greets, one ignores MAIL, one ignores the message end.
TEST(TSmtpClient, PeerThatStopsAnsweringTimesOut) {
    EnsureCoreApplication();
    const struct {
        const char* Name;
        bool Silent;
        std::string SilentAfter;
    } cases[] = {
        {"no greeting", true, ""},
        {"no answer to MAIL", false, "MAIL"},
        {"no answer to the message", false, "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedPeer peer;
        peer.Silent = c.Silent;
        peer.SilentAfter = c.SilentAfter;
        TSmtpClient client;
        client.ReplyTimeoutMs = 200;
        TResults results(client);
        client.Send(SampleRequest(peer.Port()));
        ASSERT_TRUE(RunUntil([&] { return !results.List.empty(); }));
        EXPECT_FALSE(results.List[0].Ok());
        EXPECT_EQ(results.List[0].Error, TSmtpClient::ReplyTimeoutText);
        EXPECT_EQ(results.List[0].Failure, TSmtpFailure::Temporary);
        // The peer is told goodbye and the connection closed.
        EXPECT_TRUE(RunUntil([&] { return peer.SawLine("QUIT") && peer.Closed; }));
    }
}

// The probe listens only inside its own scope, so after the scope closes its port has no listener
// and a connection there is refused.
TEST(TSmtpClient, ClosedPortAndInvalidPortFail) {
    EnsureCoreApplication();
    int32_t closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    // A refused connection counts as Unreachable; ports -1, 0 and 65536 fail as Permanent but are
    // still reported later, with Busy true until then.
    const struct {
        int32_t Port;
        std::string Error;
        TSmtpFailure Failure;
    } cases[] = {
        {closedPort, "Connection refused", TSmtpFailure::Unreachable},
        {-1, "Invalid port number: -1", TSmtpFailure::Permanent},
        {0, "Invalid port number: 0", TSmtpFailure::Permanent},
        {65536, "Invalid port number: 65536", TSmtpFailure::Permanent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Port);
        TSmtpClient client;
        TResults results(client);
        client.Send(SampleRequest(c.Port));
        EXPECT_TRUE(results.List.empty());
        EXPECT_TRUE(client.Busy());
        ASSERT_TRUE(RunUntil([&] { return !results.List.empty(); }));
        EXPECT_FALSE(results.List[0].Ok());
        EXPECT_EQ(results.List[0].Error, c.Error);
        EXPECT_EQ(results.List[0].Failure, c.Failure);
        EXPECT_EQ(results.List[0].LastServerIdentity, "");
        RunFor(30);
        EXPECT_EQ(results.List.size(), 1u);
    }
}

TEST(TSmtpClient, ConnectionThatNeverCompletesTimesOut) {
    EnsureCoreApplication();
    // A listener whose accept queue is full drops further connection attempts unanswered.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A backlog of 0; the two fillers below take up what the queue admits, so the client's
    // connection attempt never completes.
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int32_t port = ntohs(address.sin_port);
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    for (int i = 0; i < 2; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    }
    // Gives the fillers time to reach the listener before the client tries.
    RunFor(200);

    TSmtpClient client;
    // Short enough that the attempt fails within a fraction of a second, reported as Unreachable
    // with host and port in the text.
    client.ConnectTimeoutMs = 300;
    TResults results(client);
    client.Send(SampleRequest(port));
    ASSERT_TRUE(RunUntil([&] { return !results.List.empty(); }));
    EXPECT_FALSE(results.List[0].Ok());
    EXPECT_EQ(results.List[0].Error, "Timed out connecting to 127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(results.List[0].Failure, TSmtpFailure::Unreachable);
    fillers.clear();
    ::close(listener);
}

TEST(TSmtpClient, CancelEndsTheDeliveryAtOnce) {
    EnsureCoreApplication();
    TScriptedPeer peer;
    peer.Silent = true;
    TSmtpClient client;
    TResults results(client);

    // Cancel with nothing running emits nothing.
    client.Cancel(); // nothing running: nothing happens
    EXPECT_TRUE(results.List.empty());

    // Before the connection is made.
    client.Send(SampleRequest(peer.Port()));
    // Cancel emits Finished at once, inside the call, with the Cancelled failure.
    client.Cancel();
    ASSERT_EQ(results.List.size(), 1u);
    EXPECT_FALSE(results.List[0].Ok());
    EXPECT_EQ(results.List[0].Error, TSmtpClient::CancelledText);
    EXPECT_EQ(results.List[0].Failure, TSmtpFailure::Cancelled);
    EXPECT_FALSE(client.Busy());

    // While waiting for the greeting: the peer gets QUIT.
    client.Send(SampleRequest(peer.Port()));
    ASSERT_TRUE(RunUntil([&] { return peer.Connections == 2; }));
    RunFor(50);
    // Once connected, Cancel still reports at once, and the client then sends QUIT and closes.
    client.Cancel();
    ASSERT_EQ(results.List.size(), 2u);
    EXPECT_EQ(results.List[1].Error, TSmtpClient::CancelledText);
    EXPECT_TRUE(RunUntil([&] { return peer.SawLine("QUIT") && peer.Closed; }));

    // A second Send cancels the first; each ends once.
    TScriptedPeer answering;
    client.Send(SampleRequest(peer.Port()));
    // The second Send first ends the silent delivery as cancelled, synchronously, then runs to
    // success with Failure None.
    client.Send(SampleRequest(answering.Port()));
    ASSERT_EQ(results.List.size(), 3u);
    EXPECT_EQ(results.List[2].Error, TSmtpClient::CancelledText);
    ASSERT_TRUE(RunUntil([&] { return results.List.size() == 4; }));
    EXPECT_TRUE(results.List[3].Ok());
    EXPECT_EQ(results.List[3].Failure, TSmtpFailure::None);
    RunFor(50);
    EXPECT_EQ(results.List.size(), 4u);
}

// A client destroyed mid-delivery closes its connection and emits no Finished.
TEST(TSmtpClient, DestroyedWhileRunningReportsNothing) {
    EnsureCoreApplication();
    TScriptedPeer peer;
    peer.Silent = true;
    int reports = 0;
    {
        TSmtpClient client;
        QObject::connect(&client, &TSmtpClient::Finished, [&] { ++reports; });
        client.Send(SampleRequest(peer.Port()));
        ASSERT_TRUE(RunUntil([&] { return peer.Connections == 1; }));
    }
    EXPECT_TRUE(RunUntil([&] { return peer.Closed; }));
    EXPECT_EQ(reports, 0);
}

// ---------------------------------------------------------------------------------------------
// A server this project did not write: Python's aiosmtpd

const char* const kAiosmtpdPeer = R"(import asyncio, os, sys
from aiosmtpd.smtp import SMTP

out = sys.argv[1]

class Handler:
    async def handle_DATA(self, server, session, envelope):
        with open(out + ".part", "wb") as f:
            f.write(envelope.mail_from.encode() + b"\n")
            f.write(b" ".join(r.encode() for r in envelope.rcpt_tos) + b"\n")
            f.write(envelope.original_content)
        os.replace(out + ".part", out)
        return "250 OK"

async def main():
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(Handler(), decode_data=False), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await asyncio.sleep(60)

asyncio.run(main())
)";

// Writes the Python script into a temporary folder and runs it with the output path. The script
// prints its listening port and writes what it received into ".part", then renames the file, so
// Received sees either nothing or the whole file. Port stays 0 when no number is printed within 15
// seconds.
class AiosmtpdPeer {
public:
    AiosmtpdPeer() {
        Script_ = Dir_.filePath(QStringLiteral("peer.py"));
        Out_ = Dir_.filePath(QStringLiteral("received.bin"));
        QFile script(Script_);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kAiosmtpdPeer);
        script.close();
        Process_.start(QStringLiteral("/usr/bin/python3"), {Script_, Out_});
        RunUntil([&] { return Process_.canReadLine() || Process_.state() == QProcess::NotRunning; },
                 15000);
        bool ok = false;
        Port_ = QString::fromUtf8(Process_.readLine()).trimmed().toInt(&ok);
        if (!ok)
            Port_ = 0;
    }
    // Kills the server before the temporary folder holding its script and output goes away.
    ~AiosmtpdPeer() {
        Process_.kill();
        Process_.waitForFinished(5000);
    }
    int32_t Port() const { return Port_; }
    // What it received: the envelope sender, the recipients and the content bytes.
    std::optional<std::string> Received() const {
        QFile file(Out_);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll().toStdString();
    }
    std::string Errors() { return Process_.readAllStandardError().toStdString(); }

private:
    QTemporaryDir Dir_;
    QString Script_;
    QString Out_;
    QProcess Process_;
    int32_t Port_ = 0;
};

// aiosmtpd returns the content with the dots unstuffed, so the lines ".", ".hidden" and "..two"
// coming back as given show that the stuffing was exact; decode_data=False keeps the 8-bit line as
// raw bytes.
TEST(TSmtpClient, AiosmtpdReceivesAWellFormedMessage) {
    EnsureCoreApplication();
    AiosmtpdPeer peer;
    ASSERT_NE(peer.Port(), 0) << peer.Errors();

    TSmtpSendRequest request = SampleRequest(peer.Port());
    // aiosmtpd takes only real mailboxes in the envelope; the From header keeps the port.
    request.EnvelopeFrom = "bob@pc1";
    request.EnvelopeTo = "anna@peerpc";
    request.Lines = {"From: bob@pc1:1784",
                     "Reply-To: bob@pc1:1784",
                     "To: anna@peerpc",
                     "Subject: Vorn v2.04b",
                     "Date: Tue, 07 Mar 2006 14:05:00 +0100",
                     "X-Priority: 3",
                     "X-Vorn: {200,150,9300421,\"MS Sans Serif, {x}\",8,-16777208}",
                     "",
                     "Hello Anna",
                     ".",
                     ".hidden",
                     "..two",
                     "你好, 8 bit",
                     "",
                     "[Sent on: Mar 07, 2006 14:05 W. Europe Standard Time]",
                     "[Sender: bob@pc1:1784]"};
    TSmtpClient client;
    TResults results(client);
    client.Send(request);
    ASSERT_TRUE(RunUntil([&] { return !results.List.empty(); }, 15000));
    EXPECT_TRUE(results.List[0].Ok()) << results.List[0].Error;
    // Its greeting has no brackets.
    EXPECT_EQ(results.List[0].LastServerIdentity, "");

    // The expected file is the envelope sender and recipient, each on its own line, followed by
    // every message line ended by CR LF.
    ASSERT_TRUE(RunUntil([&] { return peer.Received().has_value(); }));
    std::string expected = "bob@pc1\nanna@peerpc\n";
    for (const std::string& line : request.Lines)
        expected += line + "\r\n";
    EXPECT_EQ(*peer.Received(), expected);
}

// The default sender "bob@pc1:1784" is refused by aiosmtpd with a 501 that names MAIL FROM, and
// that text reaches the result unchanged.
TEST(TSmtpClient, AiosmtpdRefusalTextReachesTheCaller) {
    EnsureCoreApplication();
    AiosmtpdPeer peer;
    ASSERT_NE(peer.Port(), 0) << peer.Errors();
    // A Vorn identity with its port is no mailbox to aiosmtpd.
    TSmtpClient client;
    TResults results(client);
    client.Send(SampleRequest(peer.Port()));
    ASSERT_TRUE(RunUntil([&] { return !results.List.empty(); }, 15000));
    EXPECT_FALSE(results.List[0].Ok());
    EXPECT_EQ(results.List[0].Error.substr(0, 4), "501 ");
    EXPECT_NE(results.List[0].Error.find("MAIL FROM"), std::string::npos) << results.List[0].Error;
    // No message was stored, so the output file was never written.
    EXPECT_FALSE(peer.Received().has_value());
}

} // namespace
