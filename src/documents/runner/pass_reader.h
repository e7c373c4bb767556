// Reads a document's pass into the pass table's buffer: in the order of a key, or in the order
// the records were stored; and tells how far it has got (0..100): by the key's value where the
// key starts with a number, by record count otherwise.
#pragma once

#include "data/dictionary/types.h"
#include "data/records/table_manager.h"

#include <optional>

namespace kalvion {

class PassReader
{
public:
    PassReader(TableManager& table, std::optional<KeyRef> key);

    // The first record; NotFound when the table is empty.
    Outcome first();
    Outcome next();
    // How far the pass has got with the record last read.
    int progress() const;

private:
    qint64 keyValue() const;

    TableManager& m_table;
    std::optional<KeyRef> m_key;
    bool m_byValue = false; // progress by the key's first (numeric) component
    qint64 m_low = 0;
    qint64 m_high = 0;
    qint64 m_total = 0;
    qint64 m_read = 0;
};

} // namespace kalvion
