/*
 * Runs the client's half of an SMTP dialogue without doing any I/O itself. Receive cuts the
 * arriving bytes into lines. TakeLine checks each reply line and gathers the reply's code and
 * text. TakeReply advances the state machine once per whole reply and appends the next command to
 * Out_, which Receive returns to the caller. Fail ends the dialogue with QUIT queued. A line
 * longer than MaxReplyLine reaches TakeLine in pieces marked by InLongLine_, and only the first
 * piece is parsed for a reply code.
 */
#include "net/USmtpClientDialogue.h"

#include "net/UNetworkUtil.h"
#include "platform/ULanguage.h"

#include <utility>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

TSmtpClientDialogue::TSmtpClientDialogue(std::string heloName, std::string envelopeFrom,
                                         std::string envelopeTo, std::vector<std::string> lines)
    : HeloName_(std::move(heloName)), EnvelopeFrom_(std::move(envelopeFrom)),
      EnvelopeTo_(std::move(envelopeTo)), Lines_(std::move(lines)) {
    if (HeloName_.empty())
        HeloName_ = "localhost";
    // A line break in a command would let the text after it pass as a command of its own.
    if (HasControlCharacters(HeloName_) || HasControlCharacters(EnvelopeFrom_) ||
        HasControlCharacters(EnvelopeTo_)) {
        State_ = TState::Failed;
        Error_ =
            Translate("TSmtpClientDialogue",
                      "The sender, the recipient or the computer name holds a control character");
    }
}

std::string TSmtpClientDialogue::Receive(std::string_view bytes) {
    Out_.clear();
    // Once the dialogue is finished, the bytes still left in this call are ignored.
    while (!bytes.empty() && !Finished()) {
        const size_t lf = bytes.find('\n');
        std::string_view segment = bytes.substr(0, lf);
        bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
        // For example, with 600 bytes pending and a 900-byte segment, 400 bytes are taken, a
        // 1000-byte piece goes to TakeLine as incomplete, and the remaining 500 bytes stay
        // pending.
        while (Pending_.size() + segment.size() > MaxReplyLine && !Finished()) {
            const size_t take = MaxReplyLine - Pending_.size();
            Pending_.append(segment.substr(0, take));
            segment.remove_prefix(take);
            TakeLine(Pending_, false);
            Pending_.clear();
        }
        if (Finished())
            break;
        Pending_.append(segment);
        // Without an LF the bytes wait in Pending_ for the next Receive.
        if (lf != std::string_view::npos) {
            TakeLine(Pending_, true);
            Pending_.clear();
        }
    }
    return std::move(Out_);
}

void TSmtpClientDialogue::TakeLine(std::string_view line, bool complete) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // Keeps the reply text at no more than MaxReplyText. For example, with 4090 bytes already kept
    // and a 20-byte line, a newline and then 5 bytes are added, reaching 4096; after that nothing
    // more is added.
    auto addText = [this](std::string_view text) {
        if (!ReplyText_.empty() && ReplyText_.size() < MaxReplyText)
            ReplyText_ += '\n';
        ReplyText_.append(text.substr(0, MaxReplyText - ReplyText_.size()));
    };
    if (!InLongLine_) {
        // A reply line needs three digits followed by nothing, a space (the last line) or a hyphen
        // (more lines follow).
        const bool wellFormed = line.size() >= 3 && IsDigit(line[0]) && IsDigit(line[1]) &&
                                IsDigit(line[2]) &&
                                (line.size() == 3 || line[3] == ' ' || line[3] == '-');
        addText(line);
        if (!wellFormed) {
            // A code of -1 makes Failure() report Permanent.
            LastReplyCode_ = -1;
            // The error box must say something even when the peer said nothing.
            Fail(ReplyText_.empty()
                     ? Translate("TSmtpClientDialogue", "The peer's answer is not an SMTP reply")
                     : ReplyText_);
            return;
        }
        const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        // Only the first line's code counts; the codes on continuation lines of a multi-line reply
        // are ignored.
        if (ReplyCode_ < 0)
            ReplyCode_ = code;
        ReplyFinal_ = line.size() == 3 || line[3] == ' ';
        if (State_ == TState::Greeting && code == 220 && LastServerIdentity_.empty())
            // The peer's identity goes into the address book, one entry a line, and into the log.
            LastServerIdentity_ = WithoutControlOctets(ExtractBracketed(line));
    } else {
        addText(line);
    }
    InLongLine_ = !complete;
    // A reply is acted on only when its final line is complete; the per-reply fields are then
    // reset for the next reply.
    if (complete && ReplyFinal_) {
        const int replyCode = ReplyCode_;
        TakeReply(replyCode);
        ReplyCode_ = -1;
        ReplyFinal_ = false;
        ReplyText_.clear();
    }
}

void TSmtpClientDialogue::TakeReply(int code) {
    LastReplyCode_ = code;
    auto expect = [&](bool accepted, TState next, std::string_view command) {
        if (!accepted) {
            Fail(ReplyText_);
            return;
        }
        State_ = next;
        Out_ += Command(command);
    };
    switch (State_) {
    case TState::Greeting:
        expect(code == 220, TState::Ehlo, "EHLO " + HeloName_);
        break;
    case TState::Ehlo:
        // A peer that knows no extensions refuses EHLO; plain HELO is what it understands.
        if (code >= 500 && code <= 599)
            expect(true, TState::Helo, "HELO " + HeloName_);
        else
            expect(code == 250, TState::Rset, "RSET");
        break;
    case TState::Helo:
        expect(code == 250, TState::Rset, "RSET");
        break;
    case TState::Rset:
        // The answer to RSET is not checked; any code leads on to MAIL.
        expect(true, TState::Mail, "MAIL FROM:<" + EnvelopeFrom_ + ">");
        break;
    case TState::Mail:
        expect(code == 250, TState::Rcpt, "RCPT TO:<" + EnvelopeTo_ + ">");
        break;
    case TState::Rcpt:
        // 251 means the peer accepts the recipient but forwards it, which still counts as
        // accepted.
        expect(code == 250 || code == 251, TState::Data, "DATA");
        break;
    case TState::Data:
        if (code != 354) {
            Fail(ReplyText_);
            break;
        }
        State_ = TState::Message;
        Out_ += MessageData(Lines_);
        break;
    case TState::Message:
        if (code != 250) {
            Fail(ReplyText_);
            break;
        }
        // The message is delivered; QUIT's answer changes nothing, so it is not awaited.
        State_ = TState::Succeeded;
        Out_ += Command("QUIT");
        QuitSent_ = true;
        break;
    case TState::Succeeded:
    case TState::Failed:
        break;
    }
}

std::string TSmtpClientDialogue::Command(std::string_view text) const {
    std::string command(text);
    command += "\r\n";
    return command;
}

TSmtpFailure TSmtpClientDialogue::Failure() const {
    if (State_ != TState::Failed)
        return TSmtpFailure::None;
    // For example, 452 gives Temporary, while 550 or -1 (no SMTP reply at all) gives Permanent.
    return LastReplyCode_ >= 400 && LastReplyCode_ <= 499 ? TSmtpFailure::Temporary
                                                          : TSmtpFailure::Permanent;
}

void TSmtpClientDialogue::Fail(std::string error) {
    State_ = TState::Failed;
    Error_ = std::move(error);
    // QUIT is queued on every failure, so the caller never needs to send its own.
    Out_ += Command("QUIT");
    QuitSent_ = true;
}

std::string TSmtpClientDialogue::MessageData(const std::vector<std::string>& lines) {
    std::string data;
    auto addLine = [&data](std::string_view line) {
        // Dot-stuffing: a line ".x" is sent as "..x", so it cannot be mistaken for the end marker.
        if (!line.empty() && line.front() == '.')
            data += '.';
        data.append(line);
        data += "\r\n";
    };
    for (const std::string& line : lines) {
        // CR LF, CR alone and LF alone each end a line, as in a note's text.
        std::string_view rest(line);
        for (size_t brk = rest.find_first_of("\r\n"); brk != std::string_view::npos;
             brk = rest.find_first_of("\r\n")) {
            addLine(rest.substr(0, brk));
            // A CR LF pair counts as one break. For example, "a\r\n" gives "a" followed by an
            // empty line, because the empty rest after the last break is still added as a line.
            const bool crlf = rest[brk] == '\r' && brk + 1 < rest.size() && rest[brk + 1] == '\n';
            rest.remove_prefix(brk + (crlf ? 2 : 1));
        }
        addLine(rest);
    }
    data += ".\r\n";
    return data;
}
