// What a received sender costs the SMTP server's thread: an addition to a full book of 1,000
// entries (look-up, eviction, hand-over to the book's writer), against the synced write of the
// whole file that an addition used to wait for.

#include "net/UAddressBook.h"
#include "storage/UFileUtil.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

std::vector<std::string> FullBook() {
    std::vector<std::string> entries;
    for (size_t i = 0; i < TAddressBook::MaxEntries; ++i)
        entries.push_back("peer" + std::to_string(i) + "@somehost.lan:1784");
    return entries;
}

void BM_AddSenderToAFullBook(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("addrbook.txt")).toStdString();
    WriteFileAtomic(path, JoinLinesCRLF(FullBook()));
    TAddressBook book(path);
    book.Load();
    size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(book.AddToAddressBook(
            "user" + std::to_string(next++) + "@host:1784", true, TAddressBook::TUse::Received));
    book.Flush(); // after the timed loop
}
BENCHMARK(BM_AddSenderToAFullBook);

void BM_WriteAFullBookSynced(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("addrbook.txt")).toStdString();
    const std::string bytes = JoinLinesCRLF(FullBook());
    for (auto _ : state)
        WriteFileAtomic(path, bytes);
}
BENCHMARK(BM_WriteAFullBookSynced)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
