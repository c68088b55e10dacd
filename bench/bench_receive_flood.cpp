// A flood of notes over the network into a running program: 2,000 messages from 20 clients at
// once on 127.0.0.1, each client from a loopback address of its own (127.0.0.2, 127.0.0.3, ...),
// so the limit of connections per peer does not turn them away. Measures the longest time the
// user-interface thread's event loop did not turn while the messages arrive and become notes
// (goal: below 100 ms), and counts the replies: 250 (kept), 452 at DATA (before the text) and
// 452 after the text. Every message answered 250 must be a note or still wait in the spool.
// The program starts as on a desktop (TVornApp::Start, listening on a free port) over an empty
// folder on Qt's offscreen platform.
//
//   bench_receive_flood [messages] [clients] [slice ms]
//
// 2,000, 20 and the program's own slice when not given; a slice of 100000 ms turns everything
// waiting into notes in one tick, as the receive timer did before it took slices.

#include "BenchServices.h"
#include "app/UVornApp.h"
#include "net/Udm.h"
#include "platform/UQtDialogs.h"
#include "session/UNoteFactory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TCounts {
    std::atomic<int> Kept = 0;
    std::atomic<int> RefusedAtData = 0;
    std::atomic<int> RefusedAfterText = 0;
    std::atomic<int> Failed = 0; // connection refused, closed or another reply
};

// A blocking client connection; every read has a time limit.
class TLineSocket {
public:
    TLineSocket(const std::string& from, uint16_t port) : Fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        if (Fd_ < 0)
            return;
        timeval limit{30, 0};
        setsockopt(Fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        Ok_ = bind(Fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
              connect(Fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~TLineSocket() {
        if (Fd_ >= 0)
            close(Fd_);
    }
    TLineSocket(const TLineSocket&) = delete;
    TLineSocket& operator=(const TLineSocket&) = delete;

    bool Ok() const { return Ok_; }

    void Send(const std::string& bytes) {
        size_t sent = 0;
        while (Ok_ && sent < bytes.size()) {
            const ssize_t n = send(Fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                Ok_ = false;
            else
                sent += static_cast<size_t>(n);
        }
    }

    // The next reply line, or empty when the connection ended or the time ran out.
    std::string ReadLine() {
        for (;;) {
            const size_t end = Buffer_.find("\r\n");
            if (end != std::string::npos) {
                std::string line = Buffer_.substr(0, end);
                Buffer_.erase(0, end + 2);
                return line;
            }
            char chunk[4096];
            const ssize_t n = Ok_ ? recv(Fd_, chunk, sizeof chunk, 0) : 0;
            if (n <= 0) {
                Ok_ = false;
                return {};
            }
            Buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    std::string Command(const std::string& line) {
        Send(line + "\r\n");
        return ReadLine();
    }

private:
    int Fd_;
    bool Ok_ = false;
    std::string Buffer_;
};

void RunClient(int index, uint16_t port, int messages, TCounts& counts) {
    TLineSocket client("127.0.0." + std::to_string(2 + index), port);
    if (!client.Ok() || !client.ReadLine().starts_with("220 ") ||
        !client.Command("HELO flood").starts_with("250 ")) {
        counts.Failed += messages;
        return;
    }
    for (int i = 0; i < messages; ++i) {
        if (!client.Command("MAIL FROM:<flood" + std::to_string(index) + "@box:1784>")
                 .starts_with("250 ") ||
            !client.Command("RCPT TO:<bench@host>").starts_with("250 ")) {
            counts.Failed += messages - i;
            return;
        }
        const std::string data = client.Command("DATA");
        if (data.starts_with("452 ")) {
            ++counts.RefusedAtData;
            client.Command("RSET");
            continue;
        }
        if (!data.starts_with("354 ")) {
            counts.Failed += messages - i;
            return;
        }
        client.Send("X-Vorn: {200,120,8454143,\"DejaVu Sans\",9,0}\r\n\r\nFlood note " +
                    std::to_string(i) + " from client " + std::to_string(index) +
                    "\r\n\r\n[Sender: flood@box:1784]\r\n.\r\n");
        const std::string reply = client.ReadLine();
        if (reply.starts_with("250 "))
            ++counts.Kept;
        else if (reply.starts_with("452 "))
            ++counts.RefusedAfterText;
        else
            ++counts.Failed;
    }
    client.Command("QUIT");
}

} // namespace

int main(int argc, char* argv[]) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    const int messages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const int clients = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 200) : 20;

    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    WriteBytes(folder + "vorn.ini",
               "[Booleans]\r\nbNetworking=1\r\n[Strings]\r\nsIdentity=bench\r\nsPort=0\r\n");
    TBenchPrompt prompt;
    TBenchScreens screens(1920, 1080);
    TBenchClock clock;
    TQtDialogs dialogs;
    TQtDesktop desktop;
    auto app = std::make_unique<TVornApp>(
        TServices{prompt, screens, clock, dialogs, desktop, folder, "", folder, ""});
    TNetworkService& network = app->Network();
    if (argc > 3)
        network.SliceTime = std::chrono::milliseconds(std::max(0, std::atoi(argv[3])));
    if (!app->Start() || !network.IsListening()) {
        std::fprintf(stderr, "the program did not start listening\n");
        return EXIT_FAILURE;
    }
    const uint16_t port = network.dm().SMTPServer.Port();
    TReceiveQueue& queue = network.dm().ReceiveQueue;
    TNotesSession& session = app->Session();
    const size_t notesBefore = session.Notes().size();

    // The probe: a timer due every millisecond, so a gap between its calls is a time the event
    // loop did not turn.
    double longestGapMs = 0;
    std::vector<double> gapsMs;
    QElapsedTimer sinceProbe;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const double gap = static_cast<double>(sinceProbe.nsecsElapsed()) / 1e6;
        sinceProbe.restart();
        gapsMs.push_back(gap);
        longestGapMs = std::max(longestGapMs, gap);
    });
    sinceProbe.start();
    probe.start();

    TCounts counts;
    std::atomic<int> running = clients;
    QElapsedTimer flood;
    flood.start();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        const int share = messages / clients + (c < messages % clients ? 1 : 0);
        threads.emplace_back([&, c, share] {
            RunClient(c, port, share, counts);
            --running;
        });
    }
    double sentMs = -1;
    const auto settled = [&] {
        return running == 0 && !network.IsReceiving() &&
               (queue.QueueCount() == 0 || session.AtNoteLimit());
    };
    while (!settled() && flood.elapsed() < 180000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (sentMs < 0 && running == 0)
            sentMs = static_cast<double>(flood.elapsed());
    }
    const double settledMs = static_cast<double>(flood.elapsed());
    // The turn that settled it counts too.
    longestGapMs = std::max(longestGapMs, static_cast<double>(sinceProbe.nsecsElapsed()) / 1e6);
    probe.stop();
    for (std::thread& thread : threads)
        thread.join();

    const size_t notes = session.Notes().size() - notesBefore;
    const size_t waiting = queue.QueueCount();
    std::sort(gapsMs.begin(), gapsMs.end());
    const double p99 = gapsMs.empty() ? 0 : gapsMs[gapsMs.size() * 99 / 100];
    std::printf("flood of %d messages from %d clients on 127.0.0.1 (slice %lld ms):\n", messages,
                clients, static_cast<long long>(network.SliceTime.count()));
    std::printf("  replies: %d kept (250), %d told 452 at DATA, %d told 452 after the text, %d "
                "failed\n",
                counts.Kept.load(), counts.RefusedAtData.load(), counts.RefusedAfterText.load(),
                counts.Failed.load());
    std::printf("  notes made: %zu (window limit %d), waiting in the spool: %zu\n", notes,
                MaxNoteWindows, waiting);
    std::printf("  all replies in %.0f ms; all kept messages notes or waiting after %.0f ms\n",
                sentMs, settledMs);
    std::printf("  longest event-loop gap: %.1f ms, p99 %.2f ms, %zu turns of the probe "
                "(goal < 100 ms: %s)\n",
                longestGapMs, p99, gapsMs.size(), longestGapMs < 100 ? "met" : "NOT met");
    const bool lost = static_cast<size_t>(counts.Kept.load()) != notes + waiting;
    if (lost)
        std::printf("  KEPT MESSAGES ARE MISSING: %d answered 250, %zu notes and waiting\n",
                    counts.Kept.load(), notes + waiting);
    return lost || counts.Failed > 0 || !settled() ? EXIT_FAILURE : EXIT_SUCCESS;
}
