// src/data/dictionary: what the data is and what it is called. The tables with their fields,
// keys, initial values, value lists, ranges and relations (tables.def, dictionary.cpp), the
// basic value types, the wordings of coded values and the names users know the tables by.
//
// The data dictionary: every table, field, key, initial value, value list, range and relation,
// declared once (tables.def and dictionary.cpp). The schema, priming, validation and messages
// are all derived from these declarations.
#pragma once

#include "types.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace kalvion {

struct FieldDef
{
    QString name;   // without prefix, e.g. "BROJZB"; also the column name on disk
    FieldType type;
    int width;      // characters for Text, 0 otherwise
    QString prompt; // the form prompt, e.g. "Broj zbirke :"
    QString listLabel; // label of the field's value list or range, when it has one

    // How a message names the field (%Field): the value list's (or range's) label when the
    // field has one, else the prompt without its trailing colon and spaces.
    QString label() const;
    bool isText() const { return type == FieldType::Text; }
};

struct KeyDef
{
    QString name;           // without prefix, e.g. "KBROJZB"
    QList<int> components;  // field indexes, compared in this order, each ascending
    bool unique;
    bool caseInsensitive;   // text components compare in Croatian order, case ignored
    QString description;    // e.g. "po broju zbirke"; %Message of the duplicate-key message
};

// Codes with their texts, in list order.
using CodeTexts = QList<QPair<int, QString>>;

// The text of `code` in `texts`; empty when the code is not there.
QString textOfCode(const CodeTexts& texts, qint64 code);

// A value list: the codes a coded field may hold, with their texts.
struct ValueList
{
    QString label; // %Field of the messages, e.g. "Status privole"
    CodeTexts items; // in list order, texts with their leading space

    QString codeString() const; // "]10[]20[]30["
    QString listText() const;   // "' Sastavljena',' Dana ispitaniku'"
    bool contains(qint64 code) const;
    QString textOf(qint64 code) const; // empty when the code is not in the list
};

struct RangeRule
{
    int field;
    QString label; // %Field
    qint64 low;
    qint64 high;
    QString text;  // %Message, e.g. "0 .. 10"
};

struct InitialValue
{
    int field;
    qint64 value;
};

// Parent number -> child reference. Update cascades; delete is restricted, except where the
// children are parts of their parent (an assessment's residual risks): they go with it.
struct RelationDef
{
    TableId parent;
    int parentField;
    TableId child;
    int childField;
    int childKey; // the child's key whose first component is childField
    bool deleteCascades = false; // the children are deleted with their parent
};

struct TableDef
{
    TableId id;
    QString label;    // "GGZbirka"
    QString diskName; // "GGZBIRKA"
    QString prefix;   // "GGZB"
    QList<FieldDef> fields;
    QList<KeyDef> keys; // in declaration order; keys[0] is the primary key except for GGProces
    QList<InitialValue> initialValues;
    QHash<int, ValueList> valueLists; // by field index
    QList<RangeRule> ranges;
    bool hasPrimaryKey = true;        // false for GGProces

    int fieldIndex(QStringView name) const;  // -1 when absent; name without prefix
    int keyIndex(QStringView name) const;    // -1 when absent; name without prefix
    QString qualifiedField(int index) const; // "GGZB:BROJZB"
    QString qualifiedKey(int index) const;   // "GGZB:KBROJZB"
    // True when a text field takes part in a case-insensitive key (its column collates in
    // Croatian order, case ignored).
    bool isCaseInsensitiveText(int field) const;
};

const TableDef& tableDef(TableId id);
inline const TableDef& tableDef(KeyRef k) { return tableDef(k.table); }
const QList<const TableDef*>& allTables();
const TableDef* tableByLabel(QStringView label);

const KeyDef& keyDef(KeyRef key);

// The value list of a coded field; an empty list for a field that has none.
const ValueList& valueList(TableId table, int field);
template <FieldType T>
const ValueList& valueList(Field<T> field)
{
    return valueList(field.table, field.index);
}

// Every relation, in the declared order.
const QList<RelationDef>& relations();
// Relations in which `table` is the parent, in the declared order.
QList<RelationDef> childRelations(TableId table);
// Tables that opening `table` opens with it: its parents (child side of its relations) and its
// children (parent side, needed for the rules).
QList<TableId> relatedTables(TableId table);

// "GGZB:BROJZB" -> the table and field index.
struct FieldLocation
{
    TableId table;
    int field;
};
std::optional<FieldLocation> fieldByName(QStringView qualifiedName);

} // namespace kalvion

// The typed handles, one namespace per field prefix: GGZB::BROJZB, GGZB::KBROJZB, GGZB::table_.
#define KV_TABLE_BEGIN(label, disk, prefix) namespace prefix { namespace idx { enum : int {
#define KV_FIELD(prefix, name, type, width, prompt) name,
#define KV_KEY(prefix, name, unique, ci, description, ...)
#define KV_TABLE_END(label) FieldCount_ }; } }
#include "tables.def"
#undef KV_TABLE_BEGIN
#undef KV_FIELD
#undef KV_KEY
#undef KV_TABLE_END

#define KV_TABLE_BEGIN(label, disk, prefix) namespace prefix { namespace kidx { enum : int {
#define KV_FIELD(prefix, name, type, width, prompt)
#define KV_KEY(prefix, name, unique, ci, description, ...) name,
#define KV_TABLE_END(label) KeyCount_ }; } }
#include "tables.def"
#undef KV_TABLE_BEGIN
#undef KV_FIELD
#undef KV_KEY
#undef KV_TABLE_END

#define KV_TABLE_BEGIN(label, disk, prefix)                                                               \
    namespace prefix {                                                                                    \
    inline constexpr kalvion::TableId table_ = kalvion::TableId::label;
#define KV_FIELD(prefix, name, type, width, prompt)                                                       \
    inline constexpr kalvion::Field<kalvion::FieldType::type> name{table_, idx::name};
#define KV_KEY(prefix, name, unique, ci, description, ...)                                                \
    inline constexpr kalvion::KeyRef name{table_, kidx::name};
#define KV_TABLE_END(label) }
#include "tables.def"
#undef KV_TABLE_BEGIN
#undef KV_FIELD
#undef KV_KEY
#undef KV_TABLE_END
