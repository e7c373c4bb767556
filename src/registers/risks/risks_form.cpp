/*
 * Declares the risk form: descriptions and countermeasures on the left, the two ratings and the
 * matrix on the right. The matrix is not bound to a field, so callbacks find it by its control
 * name and hand it the ratings. They take them from the record when the form refreshes or a rating
 * is accepted, and from the entries' text when the user presses the refresh button.
 */
#include "risks.h"

#include "risk_matrix_widget.h"

#include "data/dictionary/dictionary.h"
#include "data/program/globals.h"
#include "windows/icons.h"
#include "windows/update_form.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace kalvion::risks {

namespace {

// Danger and Probability name the entries and are also compared with the field name passed to
// fieldCompleted; Matrix names the custom item and is the name matrixOf() searches for. A
// differing spelling would leave the marker unmoved without an error.
const QString Number = QStringLiteral("GGR:BROJRIZ");
const QString Danger = QStringLiteral("GGR:OPASNOST");
const QString Probability = QStringLiteral("GGR:VJEROJATNOST");
const QString Matrix = QStringLiteral("riskMatrix");
const QString RefreshButton = QStringLiteral("refreshMatrix");

// Null when the form has no control of that name or it is of another type; both callers then do
// nothing.
RiskMatrixWidget* matrixOf(UpdateForm& form)
{
    return qobject_cast<RiskMatrixWidget*>(form.control(Matrix));
}

// The marker for the ratings the record holds.
void placeFromRecord(UpdateForm& form)
{
    if (RiskMatrixWidget* m = matrixOf(form))
        m->setRatings(int(form.record().get(GGR::OPASNOST)), int(form.record().get(GGR::VJEROJATNOST)));
}

// The marker for what the two rating entries show now (the refresh button).
void placeFromEntries(UpdateForm& form)
{
    // Takes the text as it stands, whether or not it has been checked. toInt() gives 0 for an
    // empty or non-numeric entry, and a rating of 0 hides the marker.
    if (RiskMatrixWidget* m = matrixOf(form))
        m->setRatings(form.text(Danger).toInt(), form.text(Probability).toInt());
}

QWidget* makeRefreshButton(UpdateForm& form)
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch before the button pushes it to the right edge of the row.
    row->addStretch(1);
    auto* b = new QToolButton(holder);
    b->setObjectName(RefreshButton);
    b->setIcon(iconByName(QStringLiteral("osvjezi.ico")));
    b->setToolTip(QStringLiteral("Osvježi oznaku na matrici rizika"));
    b->setAccessibleName(QStringLiteral("Osvježi matricu rizika"));
    b->setEnabled(form.mode() != RequestMode::View);
    // Passing the form as context ends the connection when the form is destroyed, so the captured
    // reference is not used after that. A press moves only the marker and leaves the record alone.
    QObject::connect(b, &QToolButton::clicked, &form, [&form] { placeFromEntries(form); });
    row->addWidget(b);
    return holder;
}

QList<FormItem> leftHalf()
{
    // The process and collection entries hold just a number: lookup() names the browse to choose
    // from, and shows() names the key and field that supply the matching name.
    return {
        entry(Number, QStringLiteral("n13")).greyNumber().viewReadOnly(),
        entry(QStringLiteral("GGR:NAZIV"), QStringLiteral("s150")).viewReadOnly(),
        textBox(QStringLiteral("GGR:OPIS"))
            .hint(QStringLiteral("Opišite što bi se moglo dogoditi? Kada? Zašto? Kako utječe na podatke?")),
        entry(QStringLiteral("GGR:BROJPR"), QStringLiteral("n13"))
            .lookup(QStringLiteral("BrowseGGProces"), GGPR::KBROJPR, GGPR::BROJPR.index)
            .shows(GGPR::KBROJPR, GGPR::NAZIV.index)
            .hint(QStringLiteral("Ako je rizik vezan uz neki od definiranih procesa, odaberite ga"))
            .viewReadOnly(),
        entry(QStringLiteral("GGR:BROJZB"), QStringLiteral("n13"))
            .lookup(QStringLiteral("BrowseGGZbirka"), GGZB::KBROJZB, GGZB::BROJZB.index)
            .shows(GGZB::KBROJZB, GGZB::NAZIV.index)
            .hint(QStringLiteral("Ako je rizik vezan uz neki od definiranih zbirki, odaberite ju"))
            .viewReadOnly(),
        heading(QStringLiteral("POSTUPAK IZBJEGAVANJA I RJEŠAVANJA :")),
        textBox(QStringLiteral("GGR:SIZBJEGAVANJE"))
            .hint(QStringLiteral("Što možemo napraviti da se rizik ne dogodi, da mu umanjimo vjerojatnost?")),
        textBox(QStringLiteral("GGR:SRJESAVANJE"))
            .hint(QStringLiteral("Što ćemo napraviti ako se rizik realizira i stvarno dogodi?")),
    };
}

QList<FormItem> rightHalf()
{
    // Both rating entries are validated on leaving, which is what the fieldCompleted callback of
    // updateGGRizik() builds on. Texts too long for one hint are split over two hint() calls.
    QList<FormItem> items{
        customItem(&makeRefreshButton).named(QStringLiteral("refreshMatrixRow")),
        heading(QStringLiteral("PROCJENA OPASNOSTI I VJEROJATNOSTI :")),
        entry(Danger, QStringLiteral("n3"))
            .validatedOnLeave()
            .viewReadOnly()
            .hint(QStringLiteral("Razina od 1 do 10.     1  su beznačajni incidenti, bez posljedica"))
            .hint(QStringLiteral("10 najopasniji incidenti, fatalne posljedice ")),
        entry(Probability, QStringLiteral("n3"))
            .followedBy(QStringLiteral("%"))
            .validatedOnLeave()
            .viewReadOnly()
            .hint(QStringLiteral("Vjerojatnost pojavljivanja u godinu dana, od 1% do 100 %")),
        customItem([](UpdateForm&) -> QWidget* { return new RiskMatrixWidget; }).named(Matrix),
        entry(QStringLiteral("GGR:DATUM"), QStringLiteral("d17")).viewReadOnly(),
        checkBox(QStringLiteral("GGR:EVIDENTIRATI"))
            .hint(QStringLiteral("Ako se rizik dogodi, da li je potrebno taj događaj zavesti u "))
            .hint(QStringLiteral("evidenciju incidenata, kao incident nad osobnim podacima?")),
        authorEntry(QStringLiteral("GGR:UPISAO")),
    };
    // The loop needs a reference; with a copy, inColumn() would not change the items in the list.
    // Column 1 is the right half, the one with stretch 0 in updateGGRizik().
    for (FormItem& i : items)
        i.inColumn(1);
    return items;
}

// Takes the names from the table definition, so a field added to the table joins the history even
// if no item on the form shows it.
QStringList allFields()
{
    const TableDef& t = tableDef(TableId::GGRizik);
    QStringList fields;
    for (int i = 0; i < t.fields.size(); ++i)
        fields.append(t.qualifiedField(i));
    return fields;
}

} // namespace

FormDecl updateGGRizik()
{
    FormDecl d;
    d.procedure = QStringLiteral("UpdateGGRizik");
    d.table = TableId::GGRizik;
    d.designedCaption = QStringLiteral("Rizik");
    d.insertCaption = QStringLiteral("Dodavanje rizika");
    d.changeCaption = QStringLiteral("Promjena rizika");
    d.icon = QStringLiteral("rizici.ico");

    FormTab tab;
    tab.caption = QStringLiteral("Podaci");
    tab.items = leftHalf() + rightHalf();
    d.tabs = {tab};

    d.history = allFields();
    d.numberField = Number;
    d.lastNumber = &ZadnjiBrojRIZ;
    d.authorField = QStringLiteral("GGR:UPISAO");
    d.designedSize = QSize(580, 300);
    // The matrix draws its own marker at any size, so the form resizes like the others; the
    // right half (ratings and the matrix) keeps its width and the left half, whose names and
    // texts are long, takes what the window gives beyond it.
    d.columnStretch = {1, 0};

    // The marker follows the ratings the record holds: when the form opens and refreshes, and
    // when a rating has passed its check on leaving the field (a refused one leaves it where it
    // was).
    d.refreshed = &placeFromRecord;
    // Either rating places the marker anew from both. On a new risk, entering danger 7 while
    // probability is still 0 keeps the marker hidden; it appears once the second rating is
    // accepted too.
    d.fieldCompleted = [](UpdateForm& form, const QString& field) {
        if (field == Danger || field == Probability)
            placeFromRecord(form);
    };
    return d;
}

} // namespace kalvion::risks
