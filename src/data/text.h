// Text rules of the stored fields: trailing spaces never count, a width counts characters, and
// only characters of the Windows-1250 repertoire can be stored.
#pragma once

#include <QString>
#include <initializer_list>

namespace kalvion::text {

QString rtrim(const QString& s);                 // without trailing spaces
QString cut(const QString& s, int width);        // at most `width` characters
bool sameText(const QString& a, const QString& b); // equal when trailing spaces are ignored

// True when every character can be written in Windows-1250; otherwise `bad` receives the first
// character that cannot.
bool isWindows1250(const QString& s, QChar* bad = nullptr);

// Joins parts, each without trailing spaces (documents build their one-line texts this way).
// A separator, that is a part without letters or digits such as ", ", " " or " - ", is kept
// whole: join({street, ", ", place}) gives "Ilica 1, Zagreb".
QString join(std::initializer_list<QString> parts);

} // namespace kalvion::text
