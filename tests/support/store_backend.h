// The back-end the data-layer tests run on. Each such test runs once on the embedded file and
// once on a throw-away PostgreSQL cluster (started by CTest, see scripts/pg-cluster.sh and
// cmake/Kalvion.cmake); the server run is skipped only where the server's programs are not
// installed.
#pragma once

#include "data/store/location.h"

#include <QObject>
#include <QString>

namespace kalvion::test {

store::Backend backendUnderTest();

// The store of one test: a fresh kalvion.db in the working directory, or a fresh schema on the
// test server. While it lives, every DataContext made without a location opens it (the server
// through KALVION_BAZA), as every window of a program does.
class StoreUnderTest
{
public:
    StoreUnderTest();
    ~StoreUnderTest();
    StoreUnderTest(const StoreUnderTest&) = delete;
    StoreUnderTest& operator=(const StoreUnderTest&) = delete;
    const store::Location& location() const { return m_location; }

private:
    store::Location m_location;
    QByteArray m_previous;
};

// The test cluster's role that logs in only with a password ("user=kalvion_lozinka"), and that
// password.
inline constexpr const char* PasswordRole = "kalvion_lozinka";
QString passwordRolePassword();

// Runs one statement on the server of `location` with a connection of its own, as another
// program would; false on failure.
bool runOnServer(const store::Location& location, const QString& sql);

// Runs the test object on every back-end; the exit code of QTest::qExec.
int runOnEveryBackend(QObject& test, int argc, char** argv);

} // namespace kalvion::test

#define KALVION_SQLITE_ONLY()                                                                                \
    do {                                                                                                     \
        if (kalvion::test::backendUnderTest() != kalvion::store::Backend::Sqlite)                            \
            QSKIP("the embedded file only");                                                                 \
    } while (false)

#define KALVION_STORE_TEST_MAIN(TestObject)                                                                  \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        QCoreApplication app(argc, argv);                                                                    \
        TestObject test;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return kalvion::test::runOnEveryBackend(test, argc, argv);                                           \
    }
