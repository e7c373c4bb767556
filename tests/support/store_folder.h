// A fresh working directory with the store of the test's back-end (store_backend.h): what the
// register and window tests start from. While it lives, store::chosenLocation() names that store,
// as it names the program's. On the server a kalvion.db left in the folder fails the test: a
// window that made one worked beside the chosen store.
#pragma once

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
        if (store.location().backend == store::Backend::Postgres &&
            QFileInfo::exists(file(QStringLiteral("kalvion.db"))))
            QTest::qFail("a kalvion.db was made while the server was the chosen store", __FILE__, __LINE__);
    }

    StoreUnderTest store;
};

} // namespace kalvion::test
