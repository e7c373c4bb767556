// A fresh working directory with the store of the test's back-end (store_backend.h): what the
// register and window tests start from. While it lives, store::chosenLocation() names that store,
// as it names the program's. On the server a kalvion.db left in the folder fails the test: a
// window that made one worked beside the chosen store.
#pragma once

#include "data/store/server_session.h"
#include "store_backend.h"
#include "temp_workdir.h"

#include <QFileInfo>
#include <QTest>

namespace kalvion::test {

class StoreFolder : public TempWorkdir
{
public:
    ~StoreFolder() override
    {
        // A test that changed the logged-in user's own password began a server session; the
        // next test starts without one, as the program does after a logout.
        store::session::end();
        if (store.location().backend == store::Backend::Postgres &&
            QFileInfo::exists(file(QStringLiteral("kalvion.db"))))
            QTest::qFail("a kalvion.db was made while the server was the chosen store", __FILE__, __LINE__);
    }

    StoreUnderTest store;
};

} // namespace kalvion::test
