// The record number on every single-record document: the tie between the signed paper and its
// record prints whole (never "###"), clear of its "br." label, on one line inside the page, for
// three-digit, five-digit and the largest numbers.
#include "test_organisation_fixture.h"

#include "documents/collection_sheet/collection_sheet.h"
#include "documents/consent_form/consent_form.h"
#include "documents/engine/fonts.h"
#include "documents/incident_record/incident_record.h"
#include "documents/process_sheet/process_sheet.h"
#include "documents/request_form/request_form.h"
#include "documents/risk_sheet/risk_sheet.h"
#include "documents/runner/registry.h"

#include "data/program/globals.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QtTest>

using namespace kalvion;

namespace {

// Runs each listed document against a record stored under a chosen number and measures how that
// number lands on the first page. The list in documents() ties a document's name to its table,
// number field, printed source and the global that selects the record. Test rows carry an index
// into that list plus a number; the test writes the record, sets the global, runs the document and
// inspects the page model. The documents must be in the registry before a row runs, which
// initTestCase sees to once for all rows.
struct NumberedDocument
{
    const char* name;
    TableId table;
    int numberField;
    QString numberSource;
    QString label;
    // Points at program-wide state, not a copy. Documents on the same table share one global: both
    // process documents use IspisBrojPR and both request documents IspisBrojZAH.
    std::atomic<quint32>* printNumber;
};

const QList<NumberedDocument>& documents()
{
    // Built on the first call and kept, so indexes in the test rows and references taken from the
    // list stay valid for the whole run.
    static const QList<NumberedDocument> all{
        {"PrintGGZB:IspisZbirke", TableId::GGZbirka, GGZB::BROJZB.index, QStringLiteral("GGZB:BROJZB"),
         QStringLiteral("ZBIRKA OSOBNIH PODATAKA br."), &IspisBrojZB},
        {"PrintGGRIZ:IspisRizika", TableId::GGRizik, GGR::BROJRIZ.index, QStringLiteral("GGR:BROJRIZ"),
         QStringLiteral("PROCJENA RIZIKA br."), &IspisBrojRIZ},
        {"PrintGGPR:IspisProcesa", TableId::GGProces, GGPR::BROJPR.index, QStringLiteral("GGPR:BROJPR"),
         QStringLiteral("PROCES OBRADE br."), &IspisBrojPR},
        {"PrintGGPR:IspisProceduraProcesa", TableId::GGProces, GGPR::BROJPR.index, QStringLiteral("GGPR:BROJPR"),
         QStringLiteral("PROCEDURA PROCESA br."), &IspisBrojPR},
        {"PrintGGPRI:IspisPrivole", TableId::GGPrivola, GGPRI::BROJPRI.index, QStringLiteral("GGPRI:BROJPRI"),
         QStringLiteral("PRIVOLA ISPITANIKA br."), &IspisBrojPRI},
        {"PrintGGZAH:ZahtjevBezRjesenja", TableId::GGZahtjev, GGZAH::BROJZAH.index,
         QStringLiteral("GGZAH:BROJZAH"), QStringLiteral("ZAHTJEV ISPITANIKA br."), &IspisBrojZAH},
        {"PrintGGZAH:ZahtjevRjesenje", TableId::GGZahtjev, GGZAH::BROJZAH.index, QStringLiteral("GGZAH:BROJZAH"),
         QStringLiteral("ZAHTJEV ISPITANIKA br."), &IspisBrojZAH},
        {"PrintGGINC:IspisIncidenta", TableId::GGIncident, GGINC::BROJINC.index, QStringLiteral("GGINC:BROJINC"),
         QStringLiteral("ZAPISNIK O INCIDENTU br."), &IspisBrojINC},
    };
    return all;
}

} // namespace

class TestRecordNumbers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        DocumentRegistry& r = documentRegistry();
        registerCollectionSheet(r);
        registerRiskSheet(r);
        registerProcessDocuments(r);
        registerConsentForms(r);
        registerRequestForms(r);
        registerIncidentRecord(r);
    }

    void numberPrintsWhole_data();
    void numberPrintsWhole();
};

void TestRecordNumbers::numberPrintsWhole_data()
{
    QTest::addColumn<int>("document");
    QTest::addColumn<quint32>("number");
    // Eight documents by five numbers give 40 rows. The numbers sit on both sides of a digit step
    // (999 and 1000, 99999 and 100000) and end with the largest quint32, ten digits wide.
    for (int d = 0; d < documents().size(); ++d)
        for (quint32 n : {999u, 1000u, 99999u, 100000u, 4294967295u})
            QTest::addRow("%s %u", documents().at(d).name, n) << d << n;
}

void TestRecordNumbers::numberPrintsWhole()
{
    QFETCH(int, document);
    QFETCH(quint32, number);
    const NumberedDocument& doc = documents().at(document);
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QVERIFY(test::store(doc.table, [&](Record& r) {
        r.setNumber(doc.numberField, number);
        // A negative index means the table has no such field, and the record is then stored
        // without it.
        if (const int author = tableDef(doc.table).fieldIndex(u"UPISAO"); author >= 0)
            r.setNumber(author, 1);
    }));
    // Must equal the number just stored, since this global selects the record to print.
    doc.printNumber->store(number);

    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(QString::fromLatin1(doc.name), messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    const Page& page = out.model.pages.at(0);
    const PageItem* item = page.findSource(doc.numberSource);
    QVERIFY(item);
    QCOMPARE(item->text, QString::number(number));
    const PageItem* label = page.findText(doc.label);
    QVERIFY(label);
    QCOMPARE(item->rect.top(), label->rect.top());
    TextMeasure measure;
    // A left-aligned label may have a box wider than its text, so its end is the left edge plus
    // the measured width. Otherwise the box edge counts, with 1 added because right() is the last
    // position inside: left 100 and width 50 give right() 149 and an end of 150.
    const Mils gap = item->rect.left() - (label->align == Align::Left
                                              ? label->rect.left() + measure.width(measure.face(label->font), label->text)
                                              : label->rect.right() + 1);
    // Clearly apart from "br." (the incident record's were 11 mils apart).
    QVERIFY2(gap >= 25, qPrintable(QString::number(gap)));
    // Uses the measured text width, not the box, so digits running out of their box towards the
    // page edge are caught too.
    QVERIFY(item->rect.left() + measure.width(measure.face(item->font), item->text) < out.model.pageSize.width() - 250);
    QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
}

QTEST_MAIN(TestRecordNumbers)
#include "test_record_numbers.moc"
