/*
 * Tests TSingleInstance, which lets only one copy of the program hold a folder. The first Acquire
 * on a folder succeeds; a later copy on the same folder fails, can read Holder, and calls
 * HandOver, which makes the first copy emit ShowRequested. That signal arrives through the event
 * loop, so the test pumps events until a deadline. Different folders get different ServerName
 * values and can be held side by side.
 */
#include "Fakes.h"
#include "platform/USingleInstance.h"
#include "storage/UFileUtil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Creates a QCoreApplication only if none exists yet. argc and argv are members because Qt keeps
// referring to them; App is declared last, so it is destroyed before them.
struct Application {
    Application() {
        if (QCoreApplication::instance() == nullptr)
            App = std::make_unique<QCoreApplication>(argc, argv);
    }
    int argc = 1;
    char name[16] = "test";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QCoreApplication> App;
};

TEST(SingleInstance, ASecondCopyOnTheSameFolderHandsOverAndTheFirstIsAsked) {
    Application app;
    TempFolder folder;
    TSingleInstance first(folder.Path());
    ASSERT_TRUE(first.Acquire());
    int shows = 0;
    QObject::connect(&first, &TSingleInstance::ShowRequested, [&shows] { ++shows; });

    TSingleInstance second(folder.Path());
    EXPECT_FALSE(second.Acquire());
    EXPECT_NE(second.Holder().find("process"), std::string::npos) << second.Holder();
    ASSERT_TRUE(second.HandOver());
    // Pumps the event loop in 20 ms slices for up to five seconds, until the signal has arrived.
    const QDeadlineTimer deadline(5000);
    while (shows == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(shows, 1);
}

TEST(SingleInstance, OtherFoldersRunSideBySideAndAnEndedCopyLeavesNoLock) {
    Application app;
    TempFolder one, two;
    auto first = std::make_unique<TSingleInstance>(one.Path());
    ASSERT_TRUE(first->Acquire());
    TSingleInstance other(two.Path());
    EXPECT_TRUE(other.Acquire());
    EXPECT_NE(TSingleInstance::ServerName(one.Path()), TSingleInstance::ServerName(two.Path()));

    first.reset(); // as a copy that ended, or was killed: the lock goes with it
    TSingleInstance next(one.Path());
    EXPECT_TRUE(next.Acquire());
    // the lock file of the earlier copy is still there; it is not what holds the folder
    EXPECT_TRUE(FileExists(one.File("vorn.lock")));
}

TEST(SingleInstance, NobodyToHandOverTo) {
    Application app;
    TempFolder folder;
    TSingleInstance lonely(folder.Path());
    // With no copy holding the folder, HandOver has nobody to reach and returns false.
    EXPECT_FALSE(lonely.HandOver());
}

} // namespace
