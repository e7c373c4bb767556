/*
 * Supplies the declaration from which a BrowseWindow for data-subject requests is built, and turns
 * kind and status codes into list texts and icon numbers. The window calls back into the
 * declaration: it asks a tab for its range, for the controls above the list and for the entry
 * form. The kind chosen on the "po vrsti" tab lives in one shared byte that the option box writes
 * and the range reads, so a choice takes effect when the window refreshes. Each call makes its own
 * byte, so two open windows keep separate choices.
 */
#include "requests.h"

#include "data/dictionary/code_wordings.h"
#include "data/program/globals.h"
#include "data/values/dates.h"
#include "registers/obligations/deadline_columns.h"
#include "windows/browse_buttons.h"
#include "windows/browse_window.h"
#include "windows/coded_column.h"
#include "windows/record_copy.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <memory>

namespace kalvion::requests {

namespace {

// The status column, statusText() and statusIcon() read this one table, so text and icon cannot
// drift apart. The last value is a position in the icon list of browseGGZahtjev(), counted from 1:
// status 30 has 2, which is "~Find.ico". Reordering that list means renumbering here.
const CodedTexts& statuses()
{
    static const CodedTexts list{
        {10, QStringLiteral("Sastavljen"), 1}, {20, QStringLiteral("Zaprimljen"), 5},
        {30, QStringLiteral("Preuzet"), 2},    {40, QStringLiteral("Odbijen"), 4},
        {50, QStringLiteral("Prihvaćen"), 3},
    };
    return list;
}

QStringList helpText()
{
    return {
        QStringLiteral("ZAHTJEVI ISPITANIKA:"),
        QStringLiteral(
            "|Organizacija smije prikupljati osobne podatke pojedinaca iz tri razloga: kad to propisuje "
            "zakon, kad postoji legitimni interes ispitanika i organizacije, ili kad je ispitanik dao "
            "privolu."),
        QStringLiteral(
            "||Ako se podaci drže na temelju legitimnog interesa ili privole, ispitanik kasnije može "
            "povući privolu ili pravo da se njegovi podaci prikupljaju, obrađuju ili drže."),
        QStringLiteral(
            "||Uredba o zaštiti podataka daje ispitaniku cijeli niz prava, na primjer da vidi koji se "
            "podaci o njemu drže, da se pogrešni podaci isprave, da se podaci obrišu, da bude "
            "zaboravljen."),
        QStringLiteral(
            "||Organizacija ispitaniku mora omogućiti da ta prava ostvari. Za to mora imati razrađene "
            "postupke i pisane dokumente, a kasnije i materijalni dokaz da su prava ispunjena. Ako je "
            "pravo ispunjeno, djelomično ispunjeno ili opravdano odbijeno, o tom postupku također mora "
            "postojati materijalni dokaz."),
        QStringLiteral("||Kalvion vam te dokumente izrađuje lako: kad ispitanik zatraži neko pravo, upišite "
                       "zahtjev i ispišite ga ispitaniku, ili odmah ispišite zahtjev s rješenjem."),
    };
}

// The request documents print the highlighted request, whichever tab narrows the list.
ButtonDecl requestDocumentButton(const QString& text, const QString& objectName, const QString& procedure)
{
    // Just before the document starts, IspisBrojZAH gets the BROJZAH of the highlighted row. The
    // button is disabled while the list is empty.
    return printHighlighted(text, objectName, procedure, GGZAH::BROJZAH, IspisBrojZAH);
}

CopyButtonDecl copyDecl()
{
    CopyButtonDecl c;
    c.copy.numberKey = GGZAH::KBROJZAH;
    c.copy.ceiling = 99999;
    // A copy begins as a fresh request, whatever the source had reached: today's date, the active
    // user, kind 10 and status 10 ("Sastavljen"). A request of kind 50 with status 40 therefore
    // comes out as 10 and 10. Fields not named here are left as they are handed in.
    c.copy.reset = [](Record& r, quint32) {
        r.set(GGZAH::DATUM, dates::today());
        r.set(GGZAH::UPISAO, quint32(AKTIVNIKORISNIK.load()));
        r.set(GGZAH::VRSTA, 10);
        r.set(GGZAH::STATUSZAH, 10);
    };
    c.lastNumber = &ZadnjiBrojZAH;
    c.confirmation = QStringLiteral("Napravljen je zahtjev pod brojem ");
    c.missing =
        QStringLiteral("Označeni zahtjev više ne postoji (obrisao ga je drugi korisnik), pa nije kopiran.");
    return c;
}

// The "po vrsti" tab's option box "Vrsta"; choosing a kind narrows the list to it.
QWidget* kindBox(BrowseWindow& w, const std::shared_ptr<quint8>& chosen)
{
    // The box has no parent yet; BrowseWindow::build() puts it into its stack of tab controls,
    // which takes ownership. It is thus destroyed with the window, which is why the handler below
    // may hold the window by reference.
    auto* box = new QGroupBox(QStringLiteral("Vrsta"));
    box->setObjectName(QStringLiteral("ZAVRSTU"));
    box->setToolTip(QStringLiteral("Vrsta zahtjeva"));
    auto* grid = new QGridLayout(box);
    // The group makes the radio buttons exclusive and uses the kind codes as ids, so the handler
    // receives the code itself and needs no lookup.
    auto* buttons = new QButtonGroup(box);
    // Two columns, the focus going across: 10 50 / 20 60 / 30 70 / 40 80.
    const QList<int> order{10, 50, 20, 60, 30, 70, 40, 80};
    QWidget* previous = nullptr;
    for (int i = 0; i < order.size(); ++i) {
        const int code = order.at(i);
        QString text;
        for (const wordings::RequestKind& k : wordings::requestKinds())
            if (k.code == code)
                text = k.tabText;
        auto* radio = new QRadioButton(text, box);
        radio->setObjectName(QStringLiteral("ZAVRSTU=%1").arg(code));
        // Position i fills the grid row by row: code 70 is at i = 5, so it goes to row 2, column
        // 1. The tab order follows the same sequence.
        grid->addWidget(radio, i / 2, i % 2);
        buttons->addButton(radio, code);
        if (previous)
            QWidget::setTabOrder(previous, radio);
        previous = radio;
    }
    // Switching kinds toggles two buttons, the old one off and the new one on; only the "on"
    // signal is acted upon, so the list is read once per choice.
    QObject::connect(buttons, &QButtonGroup::idToggled, box, [&w, chosen](int code, bool on) {
        if (!on || *chosen == code)
            return;
        *chosen = quint8(code);
        // The new code has to be stored before this call, because refresh() asks the tab's range
        // again. Going from no choice to kind 20 changes the range from {-1} to {20}, and the list
        // is then set up anew with that range.
        w.refresh();
    });
    return box;
}

} // namespace

QString kindText(qint64 code)
{
    for (const wordings::RequestKind& k : wordings::requestKinds())
        if (k.code == code)
            return k.listText;
    return QStringLiteral("???");
}

QString statusText(qint64 code)
{
    return statuses().text(code);
}

int statusIcon(qint64 code)
{
    return statuses().icon(code);
}

BrowseDecl browseGGZahtjev()
{
    // ZAVRSTU: the kind chosen on the "po vrsti" tab, none when the window opens.
    auto chosen = std::make_shared<quint8>(0);

    BrowseDecl d;
    d.procedure = QStringLiteral("BrowseGGZahtjev");
    d.title = QStringLiteral("Pregled zahtjeva");
    d.icon = QStringLiteral("NOTE14.ICO");
    d.table = TableId::GGZahtjev;
    // The format holds seven column groups in the same order as the seven bindings below; a column
    // added or moved in one has to be added or moved in the other.
    d.columnFormat = QStringLiteral(
        "22R(2)|M~Broj~C(0)@n13@38R(2)|M~Datum~C(0)@d17@115L(2)|M~Vrsta "
        "zahtjeva~C(0)@s40@93L(2)|M~Podnositelj~C("
        "0)@s50@92L(2)|M~Prebivalište~C(0)@s100@109L(2)|M~Razlog~C(0)@s255@80L(2)|MJ~Status~C(0)@s20@");
    // The kind column is computed from the VRSTA code for each record, while the status column
    // takes its text and icon from statuses().
    d.columns = {
        ColumnBinding::of(GGZAH::BROJZAH),
        ColumnBinding::of(GGZAH::DATUM),
        ColumnBinding::display(QStringLiteral("vrstazah"),
                               [](const Record& r) { return kindText(r.get(GGZAH::VRSTA)); }),
        ColumnBinding::of(GGZAH::PODNOSITELJ),
        ColumnBinding::of(GGZAH::PREBIVALISTE),
        ColumnBinding::of(GGZAH::SVRHA),
        codedColumn(QStringLiteral("statuszah"), GGZAH::STATUSZAH.index, statuses()),
    };
    d.icons = {QStringLiteral("~Dyplus.ico"), QStringLiteral("~Find.ico"), QStringLiteral("~jeje.ico"),
               QStringLiteral("~neje.ico"), QStringLiteral("~zelena2.ico")};
    // The deadline columns are appended after the format and the columns have been assigned, since
    // a later assignment would replace what was appended.
    obligations::requestDeadlineColumns().appendTo(d);

    TabDecl byKind{QStringLiteral("po vrsti"),
                   GGZAH::KVRSTABROJZAH,
                   LocatorDecl::startsWith(GGZAH::BROJZAH.index),
                   {},
                   {}};
    // No kind chosen yet: no request is listed (-1 is no kind's code).
    byKind.range = [chosen](BrowseWindow&) { return QList<qint64>{*chosen == 0 ? -1 : qint64(*chosen)}; };
    // The box and the range hold the same shared byte. It stays alive as long as either lambda
    // does, which is longer than this function runs.
    byKind.extra = [chosen](BrowseWindow& w) { return kindBox(w, chosen); };
    // The first tab is current when the window opens, so it starts with the requests by number and
    // not with the empty "po vrsti" list.
    d.tabs = {
        TabDecl{QStringLiteral("po broju"),
                GGZAH::KBROJZAH,
                LocatorDecl::startsWith(GGZAH::BROJZAH.index),
                {},
                {}},
        byKind,
    };
    d.help = helpText();
    // Without this button build() creates none, and pressSelect() returns at once.
    d.select.present = false;

    d.buttons = {
        printButton(QStringLiteral("Lista zahtjeva u razdoblju"), QStringLiteral("printPeriod"),
                    QStringLiteral("PrintGGZAH:Kdatum")),
        requestDocumentButton(QStringLiteral("Zahtjev (bez rješenja)"), QStringLiteral("printRequest"),
                              QStringLiteral("PrintGGZAH:ZahtjevBezRjesenja")),
        requestDocumentButton(QStringLiteral("Zahtjev + rješenje"), QStringLiteral("printResolution"),
                              QStringLiteral("PrintGGZAH:ZahtjevRjesenje")),
        copyButton(QStringLiteral("Kopiraj zahtjev"), QStringLiteral("copy"), &copyDecl),
    };

    // Before the entry form opens for a new request, pressInsert() stores the highest number found
    // below the ceiling in ZadnjiBrojZAH.
    d.numbering = NumberingDecl{&ZadnjiBrojZAH};
    d.form = &updateGGZahtjev;
    // Wide enough for every column, the deadlines after "Status" included: at 1366 x 768 the
    // window opens showing "Rok odgovora" and "Preostalo dana" without scrolling sideways.
    d.designedSize = QSize(720, 300);
    return d;
}

} // namespace kalvion::requests
