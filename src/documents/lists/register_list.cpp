/*
 * Turns a declaration of columns into a printed list with one row for each record of a table that
 * meets the declared condition. registerList stores a shared copy of the declaration and creates a
 * RegisterList from it for each printing. listLayout builds the frame and row band from the
 * columns, while record fills that band row by row during the pass. Both sides get their value
 * names from valueName, which is what ties a printed control to its field.
 */
#include "register_list.h"

#include "data/dictionary/dictionary.h"
#include "data/records/record.h"
#include "data/values/dates.h"
#include "documents/engine/page_frame.h"
#include "documents/runner/document.h"
#include "documents/runner/registry.h"

#include <algorithm>
#include <memory>

namespace kalvion::lists {

namespace {

using C = ReportControl;

constexpr Mils RowWidth = 7740;
constexpr Mils DateWidth = 698;
// The footer sits here, or just below a body that reaches further down.
constexpr Mils FooterY = 11063;

const QString From = QStringLiteral("ODDATUM");
const QString To = QStringLiteral("DODATUM");

// The name a column's value goes by in the row's values.
QString valueName(const ListDecl& list, const ListColumn& column)
{
    // A negative field marks a column that prints the wording of a code. It goes by the local name
    // of the list's code text, or by an empty name if the list declares none.
    if (column.field < 0)
        return list.codeText ? list.codeText->local : QString();
    return tableDef(list.table).qualifiedField(column.field);
}

// Chooses the control for a column by its kind. Times share the text block of plain texts, because
// record has already turned them into strings; numbers and dates stay raw and are formatted by
// their picture.
ReportControl rowControl(const ListDecl& list, const ListColumn& column)
{
    const QString name = valueName(list, column);
    switch (column.kind) {
    case ListColumn::Kind::Number: {
        // A declared width below NumberColumnWidth is raised to it, so a narrow column still gets
        // the usual room for a number.
        const QRect rect(column.x, list.fieldY, std::max(column.width, NumberColumnWidth), list.fieldHeight);
        // A number wider than its column gets smaller, down to the readable floor, and past that
        // the column widens: the number stays on its line, never a digit lost.
        return C::field(rect, name, QStringLiteral("n3")).right().shrinking().whole();
    }
    case ListColumn::Kind::Date: {
        ReportControl c =
            C::field({column.x, list.fieldY, column.width, list.fieldHeight}, name, QStringLiteral("d17"));
        c.align = column.align;
        return c;
    }
    case ListColumn::Kind::Time:
    case ListColumn::Kind::Text:
        break;
    }
    ReportControl c = C::textBlock({column.x, list.fieldY, column.width, list.fieldHeight}, name);
    c.picture = column.picture;
    c.align = column.align;
    return c;
}

// One printing of a declared list. The columns are sorted once in the constructor into plain
// values and times, so that record need not look at kinds for each row.
class RegisterList : public Document
{
public:
    explicit RegisterList(std::shared_ptr<const ListDecl> list) : m_list(std::move(list))
    {
        for (const ListColumn& column : m_list->columns) {
            // The code wording is not a stored field; record adds it separately.
            if (column.field < 0)
                continue;
            if (column.kind == ListColumn::Kind::Time)
                m_times.append({column.field, valueName(*m_list, column)});
            else
                m_values.append({column.field, valueName(*m_list, column)});
        }
    }

    ReportLayout layout() const override { return listLayout(*m_list); }

    bool init(DocumentRun& run) override
    {
        // The period is read once before the pass, under the same names as the date fields in the
        // page header.
        m_from = run.day(From);
        m_to = run.day(To);
        return true;
    }

    void record(DocumentRun& run) override
    {
        const Record& r = run.pass().record();
        // Rejected rows leave before any value is built, so they print nothing.
        if (!meetsCondition(r))
            return;
        QVariantHash values;
        values.reserve(m_values.size() + 1);
        for (const auto& [field, name] : m_values)
            values.insert(name, r.value(field));
        for (const auto& [field, name] : m_times) {
            // A time that does not convert to a valid clock time prints as an empty text.
            const QTime time = dates::toTime(qint32(r.number(field)));
            values.insert(name, time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString());
        }
        if (m_list->codeText) {
            const ListCodeText& code = *m_list->codeText;
            // Stored under the local name that valueName gives the code column, with the wording
            // worked out from the code in this row.
            values.insert(code.local, code.textOf(r.number(code.field), m_list->table));
        }
        run.print(RowBand, values);
    }

private:
    // Tells whether a row belongs in the list. Ticked accepts only a stored 1. The period includes
    // both its first and last day: from day 100 to day 102 takes 100, 101 and 102, and a start
    // later than the end takes no rows.
    bool meetsCondition(const Record& r) const
    {
        switch (m_list->condition) {
        case ListCondition::Every:
            return true;
        case ListCondition::Ticked:
            return r.number(m_list->conditionField) == 1;
        case ListCondition::InPeriod: {
            const qint64 day = r.number(m_list->conditionField);
            return m_from <= day && day <= m_to;
        }
        }
        return false;
    }

    // Shared with the registration, so the declaration lives as long as either of them needs it.
    std::shared_ptr<const ListDecl> m_list;
    QList<QPair<int, QString>> m_values;
    QList<QPair<int, QString>> m_times; // printed as texts
    qint32 m_from = 0;
    qint32 m_to = 0;
};

} // namespace

// The typed field parameter ties the kind of column to the kind of field at compile time; only its
// index is kept. Numbers are right-aligned and carry no picture of their own, as rowControl sets
// it.
ListColumn ListColumn::number(const QString& heading, Mils headingX, U32Field f, Mils x, Mils width)
{
    return ListColumn{heading, headingX, Kind::Number, f.index, {}, x, width, Align::Right};
}

ListColumn ListColumn::number(const QString& heading, Mils headingX, I32Field f, Mils x, Mils width)
{
    return ListColumn{heading, headingX, Kind::Number, f.index, {}, x, width, Align::Right};
}

ListColumn ListColumn::time(const QString& heading, Mils headingX, TimeField f, Mils x, Mils width)
{
    return ListColumn{heading, headingX, Kind::Time, f.index, {}, x, width, Align::Left};
}

ListColumn ListColumn::date(const QString& heading, Mils headingX, DateField f, Mils x, Mils width,
                            Align align)
{
    return ListColumn{heading, headingX, Kind::Date, f.index, {}, x, width, align};
}

ListColumn ListColumn::text(const QString& heading, Mils headingX, TextField f, const QString& picture,
                            Mils x, Mils width)
{
    return ListColumn{heading, headingX, Kind::Text, f.index, picture, x, width, Align::Left};
}

// The index -1 is the mark that valueName and the constructor test for. The wording then prints
// like any other text column, with the picture given here.
ListColumn ListColumn::codeText(const QString& heading, Mils headingX, const QString& picture, Mils x,
                                Mils width)
{
    return ListColumn{heading, headingX, Kind::Text, -1, picture, x, width, Align::Left};
}

// Finds the wording of a code. Texts given in the declaration take the place of the dictionary's
// value list, which is asked only when there are none. A code found in neither prints as three
// question marks, so an unknown code stays visible in the list.
QString ListCodeText::textOf(qint64 code, TableId table) const
{
    if (texts.isEmpty()) {
        const QString listed = tableDef(table).valueLists.value(field).textOf(code);
        if (!listed.isEmpty())
            return listed.trimmed();
    }
    for (const auto& [value, text] : texts)
        if (value == code)
            return text;
    return QStringLiteral("???");
}

// Builds the page from the declaration alone, without data. Headings and row controls are taken
// from the same columns, but headingX and x are separate, so a heading may be set off from its
// values.
ReportLayout listLayout(const ListDecl& list)
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGZbirka Report");
    layout.body = list.body;

    ListFrame frame;
    frame.headerOrigin = list.headerOrigin;
    // The header fills the space from its origin down to the top of the body.
    frame.headerHeight = list.body.top() - list.headerOrigin.y();
    frame.title = list.title;
    frame.titleRect = list.titleRect;
    frame.barY = list.barY;
    for (const ListColumn& column : list.columns)
        frame.headings.append({column.heading, column.headingX});
    // A body from 604 with a height of 10500 ends at 11104 and pushes the footer there; one that
    // ends above 11063 leaves it at 11063. Top plus height is used because QRect::bottom gives one
    // less.
    frame.footerOrigin = {240, std::max(FooterY, list.body.top() + list.body.height())};
    applyListFrame(layout, frame);

    // Shows the period in the header. This depends on periodY alone, while the choice of rows
    // depends on the condition, so a list by period has to declare both.
    if (list.periodY) {
        const Mils y = *list.periodY;
        Band& h = layout.header;
        h.add(C::text({2448, y, 0, 0}, QStringLiteral("od datuma :")));
        h.add(C::field({3156, y, DateWidth, 0}, From, QStringLiteral("d17")).right());
        h.add(C::text({3958, y, 0, 0}, QStringLiteral("do datuma :")));
        h.add(C::field({4667, y, DateWidth, 0}, To, QStringLiteral("d17")).right());
    }

    Band& row = layout.detail(RowBand);
    row.size = {RowWidth, list.rowHeight};
    row.font = frame::HeaderFont;
    for (const ListColumn& column : list.columns)
        row.add(rowControl(list, column));
    // A rule across the full row width closes each row and separates it from the next.
    row.add(C::hline(0, list.lineY, RowWidth, 5));
    return layout;
}

void registerList(DocumentRegistry& registry, const ListDecl& list)
{
    // Copied because the creator below outlives this call, and the caller's declaration may not.
    auto shared = std::make_shared<const ListDecl>(list);
    DocumentInfo i;
    i.name = list.name;
    i.caption = list.caption;
    const bool period = list.condition == ListCondition::InPeriod;
    // A list by period gets the period kind of progress window and a taller size; the others get
    // the plain one.
    i.progressKind = period ? ProgressKind::Period : ProgressKind::Plain;
    i.progressSize = period ? QSize(142, 108) : QSize(142, 59);
    i.passTable = list.table;
    i.passKey = list.key;
    i.create = [shared] { return std::make_unique<RegisterList>(shared); };
    registry.add(i);
}

} // namespace kalvion::lists
