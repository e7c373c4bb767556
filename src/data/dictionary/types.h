// Basic value types shared by the whole data layer.
#pragma once

#include <QtGlobal>

namespace kalvion {

// Storage type of a field. Record numbers and references are UInt32 (0 = none), dates are day
// numbers (see dates.h), times hundredths of a second since midnight plus one.
enum class FieldType { UInt32, Int32, UInt16, UInt8, Date, Time, Text };

// What an operation achieved. Refused and Fatal have already been reported through the
// message service when the operation was asked to report.
enum class Outcome {
    Done,     // the operation succeeded
    NotFound, // a fetch or read found no record (no message)
    Refused,  // refused or failed; the caller carries on, the buffer keeps its values
    Fatal,    // the program cannot go on (the message service ends it)
};

inline bool ok(Outcome o) { return o == Outcome::Done; }

// Every table of the dictionary, in declaration order.
enum class TableId {
    GGPoduzece,
    GGRadnik,
    GGZbirka,
    GGRizik,
    GGProces,
    GGKorak,
    GGPrivola,
    GGZahtjev,
    GGUgovor,
    GGIncident,
    GGProcjena,
    GGPURizik,
    GGLog,
};
inline constexpr int TableCount = 13;

// Typed handle of one field of one table: GGZB::BROJZB is a Field<FieldType::UInt32>.
template <FieldType T>
struct Field
{
    TableId table;
    int index; // position of the field in its table's record
    static constexpr FieldType type = T;
};

using U32Field = Field<FieldType::UInt32>;
using I32Field = Field<FieldType::Int32>;
using U16Field = Field<FieldType::UInt16>;
using U8Field = Field<FieldType::UInt8>;
using DateField = Field<FieldType::Date>;
using TimeField = Field<FieldType::Time>;
using TextField = Field<FieldType::Text>;

// Handle of one key of one table: GGZB::KBROJZB.
struct KeyRef
{
    TableId table;
    int index; // position of the key in its table's key list
};

} // namespace kalvion
