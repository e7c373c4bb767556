/*
 * Declares the five-tab form for an impact assessment and the code that keeps its derived displays
 * and its rules in step. While the user edits, signals and completed fields lead to showOutcome(),
 * syncProcess() and showConsultation(), which read the controls and not the record. On saving,
 * beforeStore() checks the record itself, fills in derived fields, and storeParts then saves the
 * residual risks. Those risks live in a ResidualRisks widget of their own, which the other
 * functions look up through the form and do without when it is absent.
 */
#include "assessments.h"

#include "residual_risks.h"

#include "data/dictionary/dictionary.h"
#include "data/program/globals.h"
#include "data/records/context.h"
#include "data/records/table_manager.h"
#include "data/rules/impact_assessment.h"
#include "data/rules/process_links.h"
#include "data/values/dates.h"
#include "windows/update_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kalvion::assessments {

namespace {

namespace pu = assessment;

// These names tie the parts together: the items below are built with them, and form.text(),
// form.control() and form.setValue() find the controls by them.
const QString Number = QStringLiteral("GGPU:BROJPU");
const QString Date = QStringLiteral("GGPU:DATUM");
const QString Author = QStringLiteral("GGPU:UPISAO");
const QString Process = QStringLiteral("GGPU:BROJPR");
const QString Status = QStringLiteral("GGPU:STATUSPU");
const QString ListKind = QStringLiteral("GGPU:POPISOPIS");
const QString NoReason = QStringLiteral("GGPU:RAZLOGNE");
const QString Decision = QStringLiteral("GGPU:ODLUKADATUM");
const QString Request = QStringLiteral("GGPU:AZOPDATUM");
const QString Answer = QStringLiteral("GGPU:AZOPODGOVOR");
const QString Review = QStringLiteral("GGPU:REVIZIJA");

// Names of controls with no table field behind them; named() assigns them and form.control() looks
// them up.
const QString OutcomeLabel = QStringLiteral("screeningOutcome");
const QString ConsultationNote = QStringLiteral("consultationNote");
const QString CollectionsList = QStringLiteral("collections");

QString qualified(U8Field f)
{
    // Building a check box and reading it back both go through this name, so a screening item is
    // enough to find its box.
    return tableDef(f.table).qualifiedField(f.index);
}

// A check box's text broken into lines that a form can hold; the question mark stays with the
// last word.
QString brokenLines(const QString& text, int width = 100)
{
    // Skipping empty parts also folds runs of spaces into one.
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A prompt ending in "podataka ?" splits into "podataka" and "?"; joining them again keeps a
    // line from beginning with the question mark.
    if (words.size() > 1 && words.last() == QLatin1String("?"))
        words[words.size() - 2] += QStringLiteral(" ?"), words.removeLast();
    QStringList lines;
    QString line;
    for (const QString& word : words) {
        // The 1 is the space before the word. With width 100, a line of 94 characters takes a word
        // of 5 (exactly 100) but not one of 6 (101). A word longer than the width gets a line of
        // its own, unbroken.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines.append(line);
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines.join(QLatin1Char('\n'));
}

QLabel* noteLabel(const QString& name, bool bold)
{
    auto* l = new QLabel;
    l->setObjectName(name);
    l->setWordWrap(true);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// The screening as the boxes show it now (before it is taken over into the record).
pu::Screening shownScreening(UpdateForm& form)
{
    // The rule layer walks the screening items and asks this lambda about each; a ticked box reads
    // as "1".
    return pu::screeningWhere([&form](const pu::ScreeningItem& item) {
        return form.text(qualified(item.field)) == QLatin1String("1");
    });
}

QString outcomeSentence(pu::Need need)
{
    switch (need) {
    case pu::Need::Obligatory:
        return QStringLiteral("Procjena učinka je obvezna.");
    case pu::Need::Recommended:
        return QStringLiteral("Procjena učinka je preporučena (ispunjen je jedan kriterij).");
    case pu::Need::NotRequired:
        return QStringLiteral("Procjena učinka nije obvezna: upišite zašto nije potrebna.");
    }
    // Reached just when the value matches none of the cases above.
    return {};
}

void showOutcome(UpdateForm& form)
{
    // Uses the boxes as shown, so the sentence changes with each tick, before anything is saved.
    // beforeStore() applies the same needOf() to the record.
    if (auto* l = qobject_cast<QLabel*>(form.control(OutcomeLabel)))
        l->setText(QStringLiteral("Ishod predprocjene: ") + outcomeSentence(pu::needOf(shownScreening(form))));
}

qint32 shownDate(UpdateForm& form, const QString& field)
{
    qint32 day = 0;
    // A blank, half-typed or unreadable date counts as 0, the same as not entered, so callers need
    // one test.
    return dates::parseDate(form.text(field).trimmed(), day) ? day : 0;
}

bool residualInHighestBand(UpdateForm& form)
{
    ResidualRisks* risks = ResidualRisks::of(form);
    // Without the risks widget the answer is false, and no consultation is asked for.
    return risks && pu::inHighestBand(risks->residualRisk());
}

// What the decision tab says about the prior consultation, as the form stands.
void showConsultation(UpdateForm& form)
{
    // When the note label is missing, the function ends here and the locking of the statuses
    // further down is skipped too.
    auto* l = qobject_cast<QLabel*>(form.control(ConsultationNote));
    if (!l)
        return;
    // The branches below depend on their order: a high risk with no request date comes first, then
    // a request still waiting for its answer, then a finished consultation. With a request date
    // but no answer, the text names the day from consultationDue().
    const bool high = residualInHighestBand(form);
    const qint32 request = shownDate(form, Request);
    const qint32 answer = shownDate(form, Answer);
    QString text;
    if (high && request == 0)
        text = QStringLiteral("Preostali rizik je u najvišem razredu matrice rizika: potrebno je prethodno "
                              "savjetovanje s AZOP-om (čl. 36. GDPR-a). Dok se ne upiše datum zahtjeva AZOP-u, "
                              "status može biti samo \"U izradi\" ili \"Potrebno prethodno savjetovanje\".");
    else if (high && answer == 0)
        text = QStringLiteral("Zahtjev za prethodno savjetovanje poslan je AZOP-u; odgovor se očekuje do %1.")
                   .arg(dates::formatDate(pu::consultationDue(request, answer)));
    else if (high)
        text = QStringLiteral("Prethodno savjetovanje s AZOP-om je provedeno.");
    else
        text = QStringLiteral("Preostali rizik nije u najvišem razredu matrice: prethodno savjetovanje s AZOP-om "
                              "nije potrebno.");
    l->setText(text);
    // The statuses the rule excludes cannot be chosen while it applies.
    if (auto* box = form.control(Status)) {
        // The lock lifts as soon as a request date can be read, and it does not apply when the
        // form is opened for viewing.
        const bool locked = high && request == 0 && form.mode() != RequestMode::View;
        // The buttons are recognised by the end of their object name, "=" followed by the status
        // value, so this depends on how radioGroup() names them.
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
            const QString name = b->objectName();
            // An excluded status that is already chosen stays enabled, so the current choice does
            // not go grey; beforeStore() is what refuses it.
            if (name.endsWith(QStringLiteral("=%1").arg(pu::Completed)) ||
                name.endsWith(QStringLiteral("=%1").arg(pu::Accepted)))
                b->setEnabled(!locked || b->isChecked());
        }
    }
}

void showCollections(UpdateForm& form)
{
    auto* list = qobject_cast<QPlainTextEdit*>(form.control(CollectionsList));
    if (!list)
        return;
    DataContext& c = form.context();
    // Remembers which tables did open, so that exactly those are closed again, even when one of
    // the three fails.
    QList<TableId> opened;
    for (TableId id : {TableId::GGRizik, TableId::GGPrivola, TableId::GGZbirka})
        if (ok(c.table(id).open()))
            opened.append(id);
    QStringList lines;
    // The links are followed through all three tables, so the search runs just when each is open.
    // A process number that is empty or no number is passed on as 0.
    if (opened.size() == 3)
        for (const links::Collection& z : links::collectionsOfProcess(c, form.text(Process).toUInt()))
            lines.append(QStringLiteral("%1  %2").arg(z.number).arg(z.name.trimmed()));
    for (TableId id : opened)
        c.table(id).close();
    list->setPlainText(lines.isEmpty() ? QStringLiteral("(proces nije vezan ni uz jednu zbirku)")
                                       : lines.join(QLatin1Char('\n')));
}

void syncProcess(UpdateForm& form)
{
    // The order matters: showConsultation() reads the residual risk from the widget, so sync() has
    // to bring in the new process's risks first.
    showCollections(form);
    if (ResidualRisks* risks = ResidualRisks::of(form))
        risks->sync();
    showConsultation(form);
}

QList<FormItem> screeningItems()
{
    QList<FormItem> items{
        entry(Number, QStringLiteral("n13")).greyNumber().withTip(QStringLiteral("Broj procjene")).viewReadOnly(),
        entry(Date, QStringLiteral("d17")).viewReadOnly(),
        entry(Process, QStringLiteral("n13"))
            .lookup(ProcessBrowse, GGPR::KBROJPR, GGPR::BROJPR.index)
            .shows(GGPR::KBROJPR, GGPR::NAZIV.index)
            .hint(QStringLiteral("(proces obrade na koji se procjena odnosi)"))
            .viewReadOnly(),
    };
    // Appends one box per screening item of the given kind to the list under construction, so each
    // call must follow its group heading. A new kind of item needs a call of its own here, or its
    // items get no box.
    auto boxes = [&](pu::ItemKind kind) {
        for (const pu::ScreeningItem& s : pu::screeningItems())
            if (s.kind == kind)
                items.append(checkBox(qualified(s.field), brokenLines(tableDef(s.field.table)
                                                                          .fields.at(s.field.index)
                                                                          .prompt))
                                 .viewReadOnly());
    };
    items.append(group(QStringLiteral("Slučajevi iz čl. 35. st. 3. GDPR-a (svaki čini procjenu obveznom)")));
    boxes(pu::ItemKind::Case);
    items.append(group(QStringLiteral("Kriteriji Europskog odbora za zaštitu podataka (dva ili više čine "
                                      "procjenu obveznom)")));
    boxes(pu::ItemKind::Criterion);
    items.append(group(QStringLiteral("Popis vrsta obrade za koje je nadzorno tijelo (AZOP) propisalo procjenu")));
    boxes(pu::ItemKind::AuthorityList);
    // Belongs to the authority list's group, hence its place before endGroup(); the outcome and
    // the reason after it concern the whole screening.
    items.append(entry(ListKind, QStringLiteral("s250")).hint(QStringLiteral("(koja vrsta obrade s popisa AZOP-a)")));
    items.append(endGroup());
    items.append(customItem([](UpdateForm&) -> QWidget* { return noteLabel(OutcomeLabel, true); }).named(OutcomeLabel));
    items.append(textBox(NoReason).hint(QStringLiteral("(obvezno kad procjena nije obvezna)")));
    return items;
}

QList<FormItem> descriptionItems()
{
    // The three displays take their text from the process record found by the number on the first
    // tab; nothing is typed or stored through them.
    return {
        display(Process, GGPR::KBROJPR, GGPR::NAZIV.index).withPrompt(QStringLiteral("Proces :")).named(QStringLiteral("processName")),
        display(Process, GGPR::KBROJPR, GGPR::SVRHA.index).withPrompt(QStringLiteral("Svrha obrade :")),
        display(Process, GGPR::KBROJPR, GGPR::NACINOBRADE.index).withPrompt(QStringLiteral("Način obrade :")),
        customItem(
            [](UpdateForm&) -> QWidget* {
                auto* t = new QPlainTextEdit;
                t->setReadOnly(true);
                // Without this, the Tab key would stay inside the box instead of moving to the
                // next control.
                t->setTabChangesFocus(true);
                t->setAccessibleName(QStringLiteral("Zbirke koje proces obuhvaća"));
                // Room for four lines and 12 pixels of frame: with a line height of 16 that is 16
                // * 4 + 12 = 76. Longer lists scroll.
                t->setMaximumHeight(t->fontMetrics().height() * 4 + 12);
                return t;
            },
            QStringLiteral("Zbirke podataka :"))
            .named(CollectionsList)
            .hint(QStringLiteral("(zbirke vezane uz proces preko rizika i privola, kao u evidenciji obrade)")),
        textBox(QStringLiteral("GGPU:OPIS"))
            .hint(QStringLiteral("(sustavan opis obrade: što se obrađuje, o kome, kako, tko sudjeluje, kojim sredstvima)")),
    };
}

QList<FormItem> necessityItems()
{
    // The last three boxes go into the second column, beside the first four.
    QList<FormItem> items{
        textBox(QStringLiteral("GGPU:PTEMELJ")).hint(QStringLiteral("(na kojem se temelju obrada provodi, čl. 6. i 9.)")),
        textBox(QStringLiteral("GGPU:MINIMIZACIJA")).hint(QStringLiteral("(obrađuju li se samo nužni podaci)")),
        textBox(QStringLiteral("GGPU:ROKCUVANJA")).hint(QStringLiteral("(koliko se dugo podaci čuvaju i zašto)")),
        textBox(QStringLiteral("GGPU:INFORMIRANJE")).hint(QStringLiteral("(kako se ispitanici obavještavaju, čl. 13. i 14.)")),
        textBox(QStringLiteral("GGPU:PRAVA")).inColumn(1).hint(QStringLiteral("(kako ispitanici ostvaruju svoja prava)")),
        textBox(QStringLiteral("GGPU:IZVRSITELJI")).inColumn(1).hint(QStringLiteral("(izvršitelji obrade i ugovori s njima, čl. 28.)")),
        textBox(QStringLiteral("GGPU:PRIJENOS")).inColumn(1).hint(QStringLiteral("(prijenos u treće zemlje i zaštitne mjere, poglavlje V.)")),
    };
    return items;
}

QList<FormItem> riskItems()
{
    // The widget made here is the one ResidualRisks::of() finds later. Its data is saved by
    // storeParts, while the measures below it are a field of the assessment.
    return {
        customItem(&ResidualRisks::make).named(QStringLiteral("residualRisks")),
        textBox(QStringLiteral("GGPU:MJERE"))
            .hint(QStringLiteral("(mjere, zaštitne mjere i mehanizmi za ublažavanje rizika, uz one iz registra rizika)")),
    };
}

QList<FormItem> decisionItems()
{
    QList<FormItem> items{
        textBox(QStringLiteral("GGPU:SAVJET")).hint(QStringLiteral("(mišljenje službenika za zaštitu podataka, čl. 35. st. 2.)")),
        entry(QStringLiteral("GGPU:SAVJETDATUM"), QStringLiteral("d17")).viewReadOnly(),
        textBox(QStringLiteral("GGPU:ISPITANICI"))
            .hint(QStringLiteral("(mišljenje ispitanika ili njihovih predstavnika, ili zašto nije zatraženo, čl. 35. st. 9.)")),
        textBox(QStringLiteral("GGPU:ODLUKA")).hint(QStringLiteral("(odluka voditelja obrade o obradi)")),
        entry(Decision, QStringLiteral("d17")).viewReadOnly(),
        authorEntry(Author),
    };
    // The status group, the note and the two AZOP dates are kept together because
    // showConsultation() reads the dates and changes the other two.
    QList<FormItem> right{
        radioGroup(Status, QStringLiteral("Status procjene "), valueList(GGPU::STATUSPU).items).viewReadOnly(),
        customItem([](UpdateForm&) -> QWidget* { return noteLabel(ConsultationNote, false); }).named(ConsultationNote),
        entry(Request, QStringLiteral("d17"))
            .hint(QStringLiteral("(datum zahtjeva AZOP-u za prethodno savjetovanje, čl. 36.)"))
            .viewReadOnly(),
        entry(Answer, QStringLiteral("d17")).hint(QStringLiteral("(AZOP odgovara u roku od osam tjedana)")).viewReadOnly(),
        entry(Review, QStringLiteral("d17"))
            .hint(QStringLiteral("(preispitivanje procjene, čl. 35. st. 11.; zadano godinu dana nakon odluke)"))
            .viewReadOnly(),
    };
    // The loop needs the reference: inColumn() changes the item itself, and a copy would leave the
    // list as it was.
    for (FormItem& i : right)
        i.inColumn(1);
    return items + right;
}

bool beforeStore(UpdateForm& form)
{
    // All refusals come before the first change to the record, so a rejected save leaves it as it
    // was. The order is the reason for no assessment, the residual risks, then the status.
    Record& r = form.record();
    // A reason made up of spaces counts as missing.
    if (pu::needOf(r) == pu::Need::NotRequired && r.get(GGPU::RAZLOGNE).trimmed().isEmpty()) {
        form.messages().notice(QStringLiteral("Prema predprocjeni procjena učinka nije obvezna.|Upišite zašto "
                                              "nije potrebna (\"Zašto procjena nije potrebna :\")."));
        if (QWidget* w = form.control(NoReason)) {
            // The reason's box is on the screening tab, which is first in d.tabs. That page is
            // brought forward before the focus is set; if the tabs are reordered, the index 0 has
            // to follow.
            if (auto* tabs = w->window()->findChild<QTabWidget*>())
                tabs->setCurrentIndex(0);
            w->setFocus();
        }
        return false;
    }
    ResidualRisks* risks = ResidualRisks::of(form);
    // validate() runs before residualRisk() is used for the status rule below.
    if (risks && !risks->validate())
        return false;
    const bool high = risks && pu::inHighestBand(risks->residualRisk());
    // Needed despite the locked buttons: a status chosen before the risk rose stays selected in
    // the form and arrives here unchanged.
    if (!pu::statusAllowed(r.get(GGPU::STATUSPU), high, r.get(GGPU::AZOPDATUM))) {
        form.messages().notice(QStringLiteral(
            "Preostali rizik je u najvišem razredu matrice rizika, a zahtjev za prethodno savjetovanje s "
            "AZOP-om (čl. 36. GDPR-a) još nije upisan.|Status može biti samo \"U izradi\" ili \"Potrebno "
            "prethodno savjetovanje\" dok se ne upiše datum zahtjeva AZOP-u."));
        return false;
    }
    // Supplies the review date if it is still empty although a decision date is there, for
    // instance when the user cleared it after the form had filled it in. A date already entered is
    // kept.
    if (r.get(GGPU::REVIZIJA) == 0 && r.get(GGPU::ODLUKADATUM) != 0)
        r.set(GGPU::REVIZIJA, pu::defaultReview(r.get(GGPU::ODLUKADATUM)));
    // The process's name as it is now, for the list's order by name.
    TableManager& processes = form.context().table(TableId::GGProces);
    // The table manager's current record is shared through the form's context, and the lookup
    // overwrites it. The copy is put back afterwards whether or not the process was found.
    const Record kept = processes.record();
    processes.record().clear();
    processes.record().set(GGPR::BROJPR, r.get(GGPU::BROJPR));
    // A process that cannot be fetched leaves the name empty and does not stop the save.
    r.set(GGPU::NAZIVPR, ok(processes.fetch(GGPR::KBROJPR)) ? processes.record().get(GGPR::NAZIV) : QString());
    processes.record() = kept;
    return true;
}

} // namespace

FormDecl updateGGProcjena()
{
    FormDecl d;
    d.procedure = QStringLiteral("UpdateGGProcjena");
    d.table = TableId::GGProcjena;
    d.designedCaption = QStringLiteral("Procjena učinka na zaštitu podataka");
    d.insertCaption = QStringLiteral("Dodavanje procjene učinka");
    d.changeCaption = QStringLiteral("Promjena procjene učinka");
    d.icon = QStringLiteral("procjena.ico");

    // The tab order is relied on in beforeStore(), which opens the first tab by its index.
    FormTab screening{QStringLiteral("1) Predprocjena"), screeningItems(), QStringLiteral("(1/5)")};
    FormTab description{QStringLiteral("2) Opis obrade"), descriptionItems(), QStringLiteral("(2/5)")};
    FormTab necessity{QStringLiteral("3) Nužnost i razmjernost"), necessityItems(), QStringLiteral("(3/5)")};
    FormTab risks{QStringLiteral("4) Rizici i mjere"), riskItems(), QStringLiteral("(4/5)")};
    FormTab decision{QStringLiteral("5) Mišljenja i odluka"), decisionItems(), QStringLiteral("(5/5)")};
    d.tabs = {screening, description, necessity, risks, decision};

    // Puts each field into the field history except NAZIVPR, which beforeStore() fills in and the
    // user does not type. The comparison takes a field's position in the table to be its index.
    const TableDef& t = tableDef(TableId::GGProcjena);
    for (int i = 0; i < t.fields.size(); ++i)
        if (i != GGPU::NAZIVPR.index)
            d.history.append(t.qualifiedField(i));
    d.numberField = Number;
    d.lastNumber = &ZadnjiBrojPU;
    d.authorField = Author;
    d.designedSize = QSize(560, 330);

    // Sets up what must react while the form is open. The form is the context object of each
    // connection, so the lambdas do not outlive the reference they hold.
    d.opened = [](UpdateForm& form) {
        // Today's date is a default for new assessments; an existing one keeps its own.
        if (form.mode() == RequestMode::Insert)
            form.setValue(Date, dates::today());
        for (const pu::ScreeningItem& item : pu::screeningItems())
            if (auto* box = qobject_cast<QCheckBox*>(form.control(qualified(item.field))))
                QObject::connect(box, &QCheckBox::toggled, &form, [&form] { showOutcome(form); });
        // A changed risk can move the assessment into or out of the highest band, so the note and
        // the status lock are worked out anew.
        if (ResidualRisks* risks = ResidualRisks::of(form))
            QObject::connect(risks, &ResidualRisks::changed, &form, [&form] { showConsultation(form); });
        // The process's risks and collections follow the number as it changes, however it got
        // there (typing, the lookup, the field history).
        if (auto* process = qobject_cast<QLineEdit*>(form.control(Process)))
            QObject::connect(process, &QLineEdit::textChanged, &form, [&form] { syncProcess(form); });
    };
    // The signals connected above come just on a change. A record with no box ticked would send
    // none, so the outcome and the process's data are shown here explicitly.
    d.refreshed = [](UpdateForm& form) {
        showOutcome(form);
        syncProcess(form);
    };
    d.fieldCompleted = [](UpdateForm& form, const QString& field) {
        if (field == Process) {
            syncProcess(form);
        } else if (field == Decision) {
            // Proposes a review date once the decision date is readable and the review shows none.
            // The proposal appears in the form, where the user can still alter it.
            if (shownDate(form, Review) == 0 && shownDate(form, Decision) != 0)
                form.setValue(Review, pu::defaultReview(shownDate(form, Decision)));
        } else if (field == Request || field == Answer) {
            // Either date can switch the note to another branch, and the request date also locks
            // or frees the statuses.
            showConsultation(form);
        }
    };
    d.beforeStore = &beforeStore;
    // Saves the residual risks, which are not fields of the assessment's record. A form without
    // that widget has nothing more to save and reports success.
    d.storeParts = [](UpdateForm& form) {
        ResidualRisks* risks = ResidualRisks::of(form);
        return !risks || risks->store();
    };
    return d;
}

} // namespace kalvion::assessments
