#include "collation.h"

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/uiter.h>

namespace kalvion::store {

namespace {

// Croatian order with letter case ignored (secondary strength: "Ana" equals "ana", accents and
// the letters č, ć, dž, đ, lj, nj, š, ž keep their own places). The texts are compared as SQLite
// stores them, in UTF-8, so no conversion runs per comparison.
int compareUtf8(void* arg, int lengthA, const void* a, int lengthB, const void* b)
{
    auto* collator = static_cast<UCollator*>(arg);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(collator, static_cast<const char*>(a), lengthA,
                                                static_cast<const char*>(b), lengthB, &status);
    if (U_FAILURE(status))
        return 0;
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

void destroyCollator(void* arg)
{
    ucol_close(static_cast<UCollator*>(arg));
}

} // namespace

bool registerCollation(sqlite3* db)
{
    // One collator per connection: a connection is used on one thread only, and a collator must
    // not be shared between threads.
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("hr_HR", &status);
    if (U_FAILURE(status) || !collator)
        return false;
    ucol_setStrength(collator, UCOL_SECONDARY);
    const int rc = sqlite3_create_collation_v2(db, CollationName, SQLITE_UTF8, collator, compareUtf8, destroyCollator);
    if (rc != SQLITE_OK) {
        ucol_close(collator); // SQLite does not release it when the registration fails
        return false;
    }
    return true;
}

} // namespace kalvion::store
