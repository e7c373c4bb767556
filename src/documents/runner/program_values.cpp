/*
 * Gives access by name to global variables held elsewhere. A constant table ties each name to the
 * address of its variable and to a kind, and the public functions work through that table. The
 * kind decides how a value is read, and which checks it must pass before it is stored.
 */
#include "program_values.h"

#include "data/program/globals.h"

#include <atomic>
#include <limits>

namespace kalvion {

namespace {

enum class Kind { Text, Day, Number };

// The pointer that matches the kind must be set and the other two stay null; read() and
// setProgramValue() follow it without a test.
struct Entry
{
    const char* name;
    Kind kind;
    SharedText* text = nullptr;
    std::atomic<qint32>* day = nullptr;
    std::atomic<quint32>* number = nullptr;
};

const QList<Entry>& entries()
{
    // The list is built on the first call and does not change afterwards, so the addresses
    // entryOf() returns stay valid.
    static const QList<Entry> list = {
        {"AKTIVNINAZIV", Kind::Text, &AKTIVNINAZIV},
        {"AKTIVNIADRESA", Kind::Text, &AKTIVNIADRESA},
        {"AKTIVNIOIB", Kind::Text, &AKTIVNIOIB},
        {"IspisNazivPOD", Kind::Text, &IspisNazivPOD},
        {"ODDATUM", Kind::Day, nullptr, &ODDATUM},
        {"DODATUM", Kind::Day, nullptr, &DODATUM},
        {"IspisBrojRAD", Kind::Number, nullptr, nullptr, &IspisBrojRAD},
        {"IspisBrojZB", Kind::Number, nullptr, nullptr, &IspisBrojZB},
        {"IspisBrojRIZ", Kind::Number, nullptr, nullptr, &IspisBrojRIZ},
        {"IspisBrojPR", Kind::Number, nullptr, nullptr, &IspisBrojPR},
        {"IspisBrojPRI", Kind::Number, nullptr, nullptr, &IspisBrojPRI},
        {"IspisBrojZAH", Kind::Number, nullptr, nullptr, &IspisBrojZAH},
        {"IspisBrojUGO", Kind::Number, nullptr, nullptr, &IspisBrojUGO},
        {"IspisBrojINC", Kind::Number, nullptr, nullptr, &IspisBrojINC},
        {"IspisBrojPU", Kind::Number, nullptr, nullptr, &IspisBrojPU},
    };
    return list;
}

const Entry* entryOf(const QString& name)
{
    // The comparison is case-sensitive: "ODDATUM" is found, "OdDatum" is not.
    for (const Entry& e : entries())
        if (name == QLatin1String(e.name))
            return &e;
    return nullptr;
}

QVariant read(const Entry& e)
{
    switch (e.kind) {
    case Kind::Text:
        return e.text->get();
    case Kind::Day:
        return qint32(e.day->load());
    case Kind::Number:
        return quint32(e.number->load());
    }
    return {};
}

} // namespace

QStringList programValueNames()
{
    QStringList names;
    for (const Entry& e : entries())
        names.append(QString::fromLatin1(e.name));
    return names;
}

bool isProgramValue(const QString& name)
{
    return entryOf(name) != nullptr;
}

QVariant programValue(const QString& name)
{
    const Entry* e = entryOf(name);
    return e ? read(*e) : QVariant();
}

bool setProgramValue(const QString& name, const QVariant& value)
{
    const Entry* e = entryOf(name);
    if (!e)
        return false;
    bool ok = true;
    switch (e->kind) {
    case Kind::Text:
        e->text->set(value.toString());
        return true;
    case Kind::Day: {
        const qlonglong v = value.toLongLong(&ok);
        // Checking in 64 bits before narrowing keeps a large value from wrapping: 3000000000 is
        // refused as a day but accepted as a number. A refused value leaves the old one in place.
        if (!ok || v < 0 || v > std::numeric_limits<qint32>::max())
            return false;
        e->day->store(qint32(v));
        return true;
    }
    case Kind::Number: {
        const qlonglong v = value.toLongLong(&ok);
        if (!ok || v < 0 || v > std::numeric_limits<quint32>::max())
            return false;
        e->number->store(quint32(v));
        return true;
    }
    }
    return false;
}

QVariantHash captureProgramValues()
{
    // Later changes to the globals do not reach the returned hash.
    QVariantHash values;
    for (const Entry& e : entries())
        values.insert(QString::fromLatin1(e.name), read(e));
    return values;
}

} // namespace kalvion
