#include "collation.h"

#include <QCollator>
#include <QLocale>
#include <QStringView>

#include <sqlite3.h>

namespace kalvion::store {

namespace {

int compareUtf16(void* arg, int lengthA, const void* a, int lengthB, const void* b)
{
    const auto* collator = static_cast<const QCollator*>(arg);
    const QStringView left(static_cast<const QChar*>(a), lengthA / 2);
    const QStringView right(static_cast<const QChar*>(b), lengthB / 2);
    return collator->compare(left, right);
}

void destroyCollator(void* arg)
{
    delete static_cast<QCollator*>(arg);
}

} // namespace

bool registerCollation(sqlite3* db)
{
    // One collator per connection: a connection is used on one thread only, and a collator must
    // not be shared between threads.
    auto* collator = new QCollator(QLocale(QLocale::Croatian, QLocale::Croatia));
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    collator->setNumericMode(false);
    collator->setIgnorePunctuation(false);
    const int rc =
        sqlite3_create_collation_v2(db, CollationName, SQLITE_UTF16, collator, compareUtf16, destroyCollator);
    if (rc != SQLITE_OK) {
        delete collator; // SQLite does not release it when the registration fails
        return false;
    }
    return true;
}

} // namespace kalvion::store
