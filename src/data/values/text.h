// src/data/values: plain values and their rules, with no store behind them: texts (text.h),
// day numbers and times (dates.h), passwords, OIB, display pictures, the Croatian plural.
//
// Text rules of the stored fields: texts are composed (Unicode NFC), trailing spaces never count,
// a width counts characters, and only characters of the Windows-1250 repertoire can be stored.
#pragma once

#include <QString>
#include <initializer_list>

namespace kalvion::text {

QString composed(const QString& s);                // Unicode NFC: "e" + combining acute is "é"
QString rtrim(const QString& s);                   // without trailing spaces
QString cut(const QString& s, int width);          // at most `width` characters
bool sameText(const QString& a, const QString& b); // equal when trailing spaces are ignored

// True when every character can be written in Windows-1250; otherwise `bad` receives the first
// character that cannot.
bool isWindows1250(const QString& s, QChar* bad = nullptr);
// The first character of `s` that Windows-1250 cannot hold, as a whole code point (a character
// outside the Basic Multilingual Plane is two UTF-16 units); 0 when there is none.
char32_t firstOutsideWindows1250(const QString& s);
// The first control character of `s` other than tab, line feed and carriage return (the log's
// chain and the exports use the others as separators); 0 when there is none.
char32_t firstControl(const QString& s);
// `s` with each such control character replaced by "?" (for texts the program composes itself,
// such as a refused login's user name in the log).
QString printable(const QString& s);

// A character shown so that a reader can tell what it is, also when it is invisible or a
// combining mark: "Ω (U+03A9 GREEK CAPITAL LETTER OMEGA)", "U+0301 COMBINING ACUTE ACCENT";
// the bare code point when the character has no name.
QString describe(char32_t c);

// Joins parts, each without trailing spaces (documents build their one-line texts this way).
// A separator, that is a part without letters or digits such as ", ", " " or " - ", is kept
// whole: join({street, ", ", place}) gives "Ilica 1, Zagreb".
QString join(std::initializer_list<QString> parts);

} // namespace kalvion::text
