// The program-wide values documents read, by name: "AKTIVNINAZIV", "AKTIVNIADRESA",
// "AKTIVNIOIB", "IspisNazivPOD", "ODDATUM", "DODATUM", "IspisBrojRAD", "IspisBrojZB",
// "IspisBrojRIZ", "IspisBrojPR", "IspisBrojPRI", "IspisBrojZAH", "IspisBrojUGO", "IspisBrojINC",
// "IspisBrojPU".
// Texts are QString, dates day numbers (qint32), record numbers quint32.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

namespace kalvion {

QStringList programValueNames();
bool isProgramValue(const QString& name);
QVariant programValue(const QString& name); // invalid for an unknown name
// Sets a value (texts are cut to the value's width); false for an unknown name or a value that
// does not convert (kalvion-print's --broj and --naziv use this).
bool setProgramValue(const QString& name, const QVariant& value);
// Every value at this moment.
QVariantHash captureProgramValues();

} // namespace kalvion
