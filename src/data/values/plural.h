// The Croatian form of a noun after a number: "1 zapis", "3 zapisa", "5 zapisa", "21 zapis",
// "11 zapisa"; "za 1 obvezu", "za 3 obveze", "za 5 obveza". One rule for every count the
// program prints.
#pragma once

#include <QString>

namespace kalvion::plural {

// `one` after 1, 21, 31, … (not 11); `few` after 2–4, 22–24, … (not 12–14); `many` otherwise
// (0, 5–20, 25–30, …). The sign does not matter.
QString form(qint64 n, const QString& one, const QString& few, const QString& many);

// "zapis" or "zapisa" after n.
QString recordWord(qint64 n);
// "1 zapis", "2 zapisa", "1000 zapisa".
QString records(qint64 n);

} // namespace kalvion::plural
