// The four organisation and training documents with long data: every value that fits its field
// prints whole, the declaration keeps its two pages and the decision, annex and certificate
// their one, signature labels stay on the page of their lines, nothing runs into anything else,
// and the page header's name never goes below its readable floor.
#include "test_organisation_fixture.h"

#include "documents/certificate/certificate.h"
#include "documents/engine/fonts.h"
#include "documents/organisation/organisation_documents.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include "data/program/globals.h"
#include "data/program/organisation_values.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QtTest>

using namespace kalvion;

namespace {

struct DataSet
{
    test::OrganisationData organisation;
    test::EmployeeData employee;
    bool stored = true; // false: no organisation of that name is found
    // Every token (run of non-blanks) fits its line, so the text wraps only at blanks; a longer
    // token breaks after a separator and reads back without that blank.
    bool tokensFit = true;
};

} // namespace

Q_DECLARE_METATYPE(DataSet)

namespace {

// The long data a real office has (a 189-character name, a 31-character contract number): the
// case that made the annex run onto a second page.
DataSet realisticLong()
{
    DataSet s;
    test::OrganisationData& o = s.organisation;
    o.name =
        QStringLiteral("Specijalna bolnica za medicinsku rehabilitaciju bolesti srca, pluća i reumatizma "
                       "Thalassotherapia Crikvenica, ustanova u vlasništvu Primorsko-goranske županije, "
                       "podružnica Opatija i Lovrana");
    o.street = QStringLiteral("Ulica kralja Petra Krešimira IV. 128/a");
    o.place = QStringLiteral("Crikvenica - Dramalj");
    o.officer = QStringLiteral("Mihaela Kovačević-Brnobić");
    o.residence = QStringLiteral("Ulica braće Radića 17, 51260 Crikvenica");
    o.annexNumber = QStringLiteral("UR-117/2019-ZG");
    o.contractNumber = QStringLiteral("UR-117/2019-ZG od 02.09.2019. g");
    s.employee.name = QStringLiteral("Aleksandra Wolkenstein-Đurđević");
    return s;
}

// Every text at the full width of its field in the dictionary.
DataSet fullWidth()
{
    DataSet s;
    test::OrganisationData& o = s.organisation;
    o.name = QStringLiteral("Ustanova za zdravstvenu njegu i rehabilitaciju u kući ").repeated(4).left(200);
    o.street = QStringLiteral("Ulica kneza Branimira i kraljice Jelene Zrinske 1")
                   .leftJustified(50, QLatin1Char('a'));
    o.place = QStringLiteral("Donji Miholjac kod Osijeka u Osječko-baranjskoj ž")
                  .leftJustified(50, QLatin1Char('a'));
    o.oib = QStringLiteral("1234567890312");
    o.officer = QStringLiteral("Dubravka Katarina Horvat-Kovačević Mihaljević Zrinski")
                    .leftJustified(60, QLatin1Char('a'));
    o.residence =
        QStringLiteral("Trg bana Josipa Jelačića 1, 10000 Zagreb, Republika Hrvatska ").repeated(3).left(150);
    o.annexNumber = QStringLiteral("ANEKS-2019/117-ZG/DPO-SLUŽBENIK-0001/A/B").left(40);
    o.contractNumber = QStringLiteral("UGOVOR-2015/007-ST/RADNI-ODNOS-00042/A/B").left(40);
    s.employee.name =
        QStringLiteral("Aleksandra Margareta Wolkenstein-Đurđević Kovačić Horvatinčić").left(60);
    s.tokensFit = false;
    return s;
}

DataSet empty()
{
    DataSet s;
    s.organisation = test::OrganisationData{};
    s.organisation.name = QStringLiteral("Nepoznata organizacija");
    s.stored = false;
    s.employee.name = QString();
    s.employee.residence = QString();
    s.employee.trained = QDate();
    return s;
}

// A signature: its label and the line it is signed on.
struct Signature
{
    QString label;
    Mils lineLength;
};

QList<Signature> signaturesOf(const QString& document)
{
    if (document == organisation::Decision)
        return {{QStringLiteral("Ovlašteni zastupnik :"), 1700}};
    if (document == organisation::Annex)
        return {{QStringLiteral("Zaposlenik :"), 1400}, {QStringLiteral("Poslodavac :"), 1400}};
    if (document == certificate::Name)
        return {{QStringLiteral("Voditelj edukacije:"), 2156}};
    return {};
}

// The values each document prints whole, with the name of the field or local that shows them.
QList<QPair<QString, QString>> printedValues(const QString& document, const DataSet& s)
{
    const test::OrganisationData& o = s.organisation;
    if (document == certificate::Name)
        return {{QStringLiteral("GGRAD:PREZIMEIME"), s.employee.name},
                {QStringLiteral("AKTIVNINAZIV"), s.stored ? o.name : QString()},
                {QStringLiteral("GGPOD:MJESTO"), s.stored ? o.place : QString()}};
    if (!s.stored)
        return {{QStringLiteral("GGPOD:MJESTO"), QString()}};
    QList<QPair<QString, QString>> values = {{QStringLiteral("GGPOD:MJESTO"), o.place}};
    if (document == organisation::Declaration)
        values.append({QStringLiteral("AKTIVNINAZIV"), o.name});
    if (document == organisation::Annex) {
        values.append({QStringLiteral("GGPOD:AIZVUGOVOR"), o.contractNumber});
        values.append({QStringLiteral("GGPOD:ABROJUGOVOR"), o.annexNumber});
    }
    return values;
}

// The text of every item of `name` outside the page header, in page order.
QString bodyText(const PageModel& model, const QString& name)
{
    QStringList parts;
    for (const Page& page : model.pages)
        for (const PageItem& item : page.items)
            if (item.source == name && item.band != QStringLiteral("HEADER"))
                parts.append(item.text);
    return parts.join(QLatin1Char('\n'));
}

} // namespace

class TestDocumentFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        registerOrganisationDocuments(documentRegistry());
        registerCertificate(documentRegistry());
    }

    void documentsKeepTheirPages_data();
    void documentsKeepTheirPages();
};

void TestDocumentFit::documentsKeepTheirPages_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("pages");
    QTest::addColumn<DataSet>("data");
    const struct
    {
        QString name;
        int pages;
    } docs[] = {{organisation::Declaration, 2},
                {organisation::Decision, 1},
                {organisation::Annex, 1},
                {certificate::Name, 1}};
    const struct
    {
        const char* name;
        DataSet data;
    } sets[] = {
        {"realistic long", realisticLong()}, {"fields at full width", fullWidth()}, {"empty", empty()}};
    for (const auto& d : docs)
        for (const auto& s : sets)
            QTest::addRow("%s, %s", qPrintable(d.name), s.name) << d.name << d.pages << s.data;
}

void TestDocumentFit::documentsKeepTheirPages()
{
    QFETCH(QString, document);
    QFETCH(int, pages);
    QFETCH(DataSet, data);
    test::TempWorkdir dir;
    const test::OrganisationData& o = data.organisation;
    if (data.stored)
        QVERIFY(test::addOrganisation(o));
    QVERIFY(test::addEmployee(data.employee));
    AKTIVNINAZIV.set(data.stored ? o.name : QString());
    AKTIVNIOIB.set(data.stored ? o.oib : QString());
    AKTIVNIADRESA.set(data.stored ? organisationAddress(o.street, o.place) : QString());
    IspisNazivPOD.set(o.name);
    IspisBrojRAD = data.employee.number;

    test::ScriptedMessages messages;
    const RunOutcome out =
        DocumentRunner::run(documentRegistry().find(document), messages, store::chosenLocation());
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.pageCount(), pages);

    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const auto& [field, value] : printedValues(document, data)) {
        const QString printed = bodyText(out.model, field);
        if (data.tokensFit)
            QCOMPARE(printed.simplified(), value.simplified());
        else
            QCOMPARE(QString(printed).remove(blanks), QString(value).remove(blanks));
    }

    for (const Page& page : out.model.pages) {
        const QString overlap = test::firstOverlap(page);
        QVERIFY2(overlap.isEmpty(), qPrintable(QStringLiteral("page %1: %2").arg(page.number).arg(overlap)));
        for (const PageItem& item : page.items) {
            QVERIFY2(item.rect.bottom() <= 11021 + 300, qPrintable(item.text));
            if (item.kind == ItemKind::Text && !item.text.isEmpty())
                QVERIFY2(
                    item.font.pointSize >= 7.0,
                    qPrintable(QStringLiteral("\"%1\" in %2 pt").arg(item.text).arg(item.font.pointSize)));
        }
        // The header's name sits above the header's rule, and the rule above the body.
        const PageItem* name = page.findSource(QStringLiteral("AKTIVNINAZIV"));
        if (name && name->band == QStringLiteral("HEADER")) {
            for (const PageItem& item : page.items)
                if (item.band == QStringLiteral("HEADER") && item.kind == ItemKind::Line) {
                    QVERIFY(item.rect.top() >= name->rect.bottom());
                    QVERIFY(item.rect.top() < 542);
                }
        }
    }

    // Each signature label is on the page of its line, just above it.
    for (const Signature& s : signaturesOf(document)) {
        const Page& last = out.model.pages.last();
        const PageItem* label = last.findText(s.label);
        QVERIFY2(label, qPrintable(s.label + QStringLiteral(" is not on the last page")));
        bool lineBelow = false;
        for (const PageItem& item : last.items)
            if (item.kind == ItemKind::Line && item.rect.width() == s.lineLength &&
                item.rect.top() > label->rect.bottom() && item.rect.top() - label->rect.bottom() < 1200)
                lineBelow = true;
        QVERIFY2(lineBelow, qPrintable(s.label + QStringLiteral(" has no signature line under it")));
    }
}

QTEST_MAIN(TestDocumentFit)
#include "test_document_fit.moc"
