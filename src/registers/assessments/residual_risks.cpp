/*
 * Lists the risks of one process in a table, takes a residual danger and probability for each, and
 * stores these pairs under the assessment's number. sync() reads the stored pairs into m_entered
 * on its first call and rebuilds the rows when the process number changes. While rows are shown,
 * the entry widgets hold the current values, and ratings() reads them for the matrix cells, the
 * summary line, the range check and storing. m_rows and the table rows match index by index. Table
 * records are shared through the session, so listing risks and checking ranges put back the record
 * they found.
 */
#include "residual_risks.h"

#include "data/records/context.h"
#include "data/records/table_manager.h"
#include "data/rules/risk_matrix.h"
#include "windows/update_form.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kalvion::assessments {

namespace {

namespace rm = riskmatrix;
using assessment::Rating;

const QString ProcessField = QStringLiteral("GGPU:BROJPR");

enum Column { Number, Name, Danger, Probability, Before, ResidualDanger, ResidualProbability, After, Columns };

QString placeText(const Rating& r)
{
    const auto c = rm::classOf(r.danger, r.probability);
    return c ? rm::classText(*c) : QStringLiteral("nije procijenjen");
}

QColor placeColour(const Rating& r)
{
    const auto c = rm::classOf(r.danger, r.probability);
    if (!c)
        return {};
    const rm::Rgb rgb = rm::formColour(*c);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QTableWidgetItem* readOnly(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(align);
    return item;
}

void setPlace(QTableWidget* t, int row, int column, const Rating& r)
{
    QTableWidgetItem* item = readOnly(placeText(r), Qt::AlignCenter);
    if (const QColor c = placeColour(r); c.isValid()) {
        item->setBackground(c);
        // Text turns white on dark backgrounds. QColor::lightness() is the mean of the strongest
        // and weakest channel: (200, 0, 0) gives 100 and white text, (255, 0, 0) gives 127 and
        // black.
        item->setForeground(c.lightness() < 110 ? Qt::white : Qt::black);
    }
    t->setItem(row, column, item);
}

// 0 stands for no rating and shows as blank; toInt() on a blank entry gives 0 again, so the two
// directions agree.
QString ratingText(int v)
{
    return v == 0 ? QString() : QString::number(v);
}

// Shows the tab page that holds `w`.
void bringForward(QWidget* w)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the page is the ancestor whose
    // parent is such a stack and whose grandparent is the tab widget. The climb stops at the
    // innermost tab widget and does nothing if there is none.
    for (QWidget* page = w; page && page->parentWidget(); page = page->parentWidget()) {
        if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget())) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
                tabs->setCurrentWidget(page);
                return;
            }
        }
    }
}

} // namespace

QWidget* ResidualRisks::make(UpdateForm& form)
{
    return new ResidualRisks(form);
}

// Finds the widget by the object name its constructor sets; the two strings must stay the same.
// The result is null if the control found is of another class.
ResidualRisks* ResidualRisks::of(UpdateForm& form)
{
    return qobject_cast<ResidualRisks*>(form.control(QStringLiteral("residualRisks")));
}

ResidualRisks::ResidualRisks(UpdateForm& form) : m_form(form), m_session(form.session())
{
    setObjectName(QStringLiteral("residualRisks"));
    for (TableId id : {TableId::GGRizik, TableId::GGPURizik})
        if (ok(m_session->context().table(id).open()))
            m_opened.append(id);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget(0, Columns, this);
    m_table->setObjectName(QStringLiteral("riskTable"));
    m_table->setAccessibleName(QStringLiteral("Rizici procesa prije i nakon mjera"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Broj"), QStringLiteral("Naziv rizika"),
                                        QStringLiteral("Opasnost"), QStringLiteral("Vjerojatnost"),
                                        QStringLiteral("Prije mjera"), QStringLiteral("Preostala opasnost"),
                                        QStringLiteral("Preostala vjerojatnost"), QStringLiteral("Nakon mjera")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    m_table->setMinimumHeight(fontMetrics().height() * 7);
    layout->addWidget(m_table, 1);

    m_residual = new QLabel(this);
    m_residual->setObjectName(QStringLiteral("residualRisk"));
    m_residual->setWordWrap(true);
    QFont bold = m_residual->font();
    bold.setBold(true);
    m_residual->setFont(bold);
    layout->addWidget(m_residual);

    auto* texts = new QGridLayout;
    auto addText = [&](int column, const QString& caption, const QString& name) {
        auto* label = new QLabel(caption, this);
        auto* edit = new QPlainTextEdit(this);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setTabChangesFocus(true);
        edit->setAccessibleName(caption);
        edit->setMinimumHeight(fontMetrics().height() * 3 + 12);
        label->setBuddy(edit);
        texts->addWidget(label, 0, column);
        texts->addWidget(edit, 1, column);
        return edit;
    };
    m_avoidance = addText(0, QStringLiteral("Izbjegavanje (iz registra rizika) :"), QStringLiteral("riskAvoidance"));
    m_resolution = addText(1, QStringLiteral("Rješavanje (iz registra rizika) :"), QStringLiteral("riskResolution"));
    layout->addLayout(texts);

    connect(m_table, &QTableWidget::currentCellChanged, this, [this] { showTexts(); });
}

ResidualRisks::~ResidualRisks()
{
    for (TableId id : m_opened)
        m_session->context().table(id).close();
}

void ResidualRisks::loadStored(quint32 number)
{
    // Set before the early return, so that stored ratings are looked for once per widget. A later
    // read would overwrite typed values in m_entered.
    m_loaded = true;
    if (number == 0 || m_form.mode() == RequestMode::Insert)
        return;
    TableManager& t = m_session->context().table(TableId::GGPURizik);
    t.record().clear();
    t.record().set(GGPUR::BROJPU, number);
    // The key orders records by assessment and then risk, so the loop can end at the first record
    // of another assessment or when next() fails.
    t.setPosition(GGPUR::KBROJPUBROJRIZ);
    while (ok(t.next()) && t.record().get(GGPUR::BROJPU) == number)
        m_entered.insert(t.record().get(GGPUR::BROJRIZ),
                         Rating{t.record().get(GGPUR::OPASNOST), t.record().get(GGPUR::VJEROJATNOST)});
}

// Copies the entry widgets into m_entered by risk number, a blank as 0. It pairs widgets with
// m_rows by index, so it must run while both still describe the same process.
void ResidualRisks::takeEntries()
{
    for (int row = 0; row < m_rows.size(); ++row) {
        auto* danger = qobject_cast<QLineEdit*>(m_table->cellWidget(row, ResidualDanger));
        auto* probability = qobject_cast<QLineEdit*>(m_table->cellWidget(row, ResidualProbability));
        if (danger && probability)
            m_entered.insert(m_rows.at(row).risk, Rating{danger->text().toInt(), probability->text().toInt()});
    }
}

void ResidualRisks::sync()
{
    if (!m_loaded)
        loadStored(m_form.record().get(GGPU::BROJPU));
    const quint32 process = m_form.text(ProcessField).toUInt();
    // m_built is needed because m_process starts at 0: without it, a first call with no process
    // would return here and the hint to choose one would not appear.
    if (m_built && process == m_process)
        return; // the same process's risks are listed already, with what was typed
    // Must come before m_rows is cleared. If the user goes from process A to B and back, A's typed
    // ratings return from m_entered.
    takeEntries();
    m_built = true;
    m_process = process;
    m_rows.clear();
    if (m_process != 0) {
        TableManager& t = m_session->context().table(TableId::GGRizik);
        // The loop below overwrites the shared record and may end on a record of another process;
        // this copy restores it afterwards.
        const Record kept = t.record();
        t.record().clear();
        t.record().set(GGR::BROJPR, m_process);
        t.setPosition(GGR::KBROJPR);
        while (ok(t.next()) && t.record().get(GGR::BROJPR) == m_process) {
            const Record& r = t.record();
            m_rows.append(Row{r.get(GGR::BROJRIZ), r.get(GGR::NAZIV).trimmed(),
                              Rating{r.get(GGR::OPASNOST), r.get(GGR::VJEROJATNOST)},
                              r.get(GGR::SIZBJEGAVANJE).trimmed(), r.get(GGR::SRJESAVANJE).trimmed()});
        }
        t.record() = kept;
    }

    const bool editable = m_form.mode() != RequestMode::View;
    // Going through zero rows drops the old items and entry widgets with their connections. m_rows
    // already holds the new list here, so showTexts() checks any row against that one.
    m_table->setRowCount(0);
    m_table->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        const Row& r = m_rows.at(row);
        m_table->setItem(row, Number, readOnly(QString::number(r.risk), Qt::AlignRight | Qt::AlignVCenter));
        m_table->setItem(row, Name, readOnly(r.name));
        m_table->setItem(row, Danger, readOnly(ratingText(r.before.danger), Qt::AlignRight | Qt::AlignVCenter));
        m_table->setItem(row, Probability,
                         readOnly(r.before.probability ? QStringLiteral("%1 %").arg(r.before.probability) : QString(),
                                  Qt::AlignRight | Qt::AlignVCenter));
        setPlace(m_table, row, Before, r.before);
        const Rating entered = m_entered.value(r.risk);
        auto entry = [&](int column, int value, const QString& name, const QString& accessible) {
            auto* e = new QLineEdit(ratingText(value));
            e->setObjectName(QStringLiteral("%1.%2").arg(name).arg(r.risk));
            e->setAccessibleName(accessible + QStringLiteral(": ") + r.name);
            // Admits a blank or up to three digits, so 0 to 999 can be typed; the allowed range is
            // left to validateRow(). The entry is the validator's parent and deletes it.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), e));
            e->setAlignment(Qt::AlignRight);
            e->setReadOnly(!editable);
            connect(e, &QLineEdit::textEdited, this, [this] {
                m_form.markChanged();
                showResidual();
            });
            // The row can be captured by value because entries are rebuilt together with m_rows.
            // Passing false leaves the focus alone, so the user is not held in the field.
            connect(e, &QLineEdit::editingFinished, this, [this, row] { validateRow(row, false); });
            m_table->setCellWidget(row, column, e);
        };
        entry(ResidualDanger, entered.danger, QStringLiteral("residualDanger"), QStringLiteral("Preostala opasnost"));
        entry(ResidualProbability, entered.probability, QStringLiteral("residualProbability"),
              QStringLiteral("Preostala vjerojatnost"));
    }
    if (!m_rows.isEmpty())
        m_table->setCurrentCell(0, Name);
    showResidual();
    showTexts();
}

QList<assessment::RiskRatings> ResidualRisks::ratings() const
{
    QList<assessment::RiskRatings> out;
    for (int row = 0; row < m_rows.size(); ++row) {
        assessment::RiskRatings r;
        r.risk = m_rows.at(row).risk;
        r.before = m_rows.at(row).before;
        auto* danger = qobject_cast<QLineEdit*>(m_table->cellWidget(row, ResidualDanger));
        auto* probability = qobject_cast<QLineEdit*>(m_table->cellWidget(row, ResidualProbability));
        if (danger && probability)
            r.after = Rating{danger->text().toInt(), probability->text().toInt()};
        out.append(r);
    }
    return out;
}

// Runs after each edit and each rebuild. It repaints the After column, writes the summary and
// emits changed() in all cases, so listeners may be called with an unchanged result.
void ResidualRisks::showResidual()
{
    const QList<assessment::RiskRatings> all = ratings();
    for (int row = 0; row < all.size(); ++row)
        setPlace(m_table, row, After, all.at(row).residual());
    const std::optional<Rating> top = assessment::residualRisk(all);
    if (m_rows.isEmpty())
        m_residual->setText(m_process == 0 ? QStringLiteral("Odaberite proces na prvoj kartici.")
                                           : QStringLiteral("Proces nema rizika u registru rizika."));
    else if (!top)
        m_residual->setText(QStringLiteral("Preostali rizik: rizici procesa nisu procijenjeni."));
    else
        m_residual->setText(QStringLiteral("Preostali rizik procjene: %1 (opasnost %2, vjerojatnost %3 %)")
                                .arg(placeText(*top))
                                .arg(top->danger)
                                .arg(top->probability));
    emit changed();
}

void ResidualRisks::showTexts()
{
    const int row = m_table->currentRow();
    const bool has = row >= 0 && row < m_rows.size();
    m_avoidance->setPlainText(has ? m_rows.at(row).avoidance : QString());
    m_resolution->setPlainText(has ? m_rows.at(row).resolution : QString());
}

// Checks a row's two residual values by putting them into a cleared record, as validateField() is
// given a field index and not a value. Danger is checked first and a failure skips probability, so
// a row reports one failure at a time.
bool ResidualRisks::validateRow(int row, bool focus)
{
    if (row < 0 || row >= m_rows.size())
        return true;
    const assessment::RiskRatings r = ratings().at(row);
    TableManager& t = m_session->context().table(TableId::GGPURizik);
    const Record kept = t.record();
    t.record().clear();
    t.record().set(GGPUR::OPASNOST, r.after.danger);
    t.record().set(GGPUR::VJEROJATNOST, r.after.probability);
    int failed = -1;
    if (!t.validateField(GGPUR::OPASNOST.index))
        failed = ResidualDanger;
    else if (!t.validateField(GGPUR::VJEROJATNOST.index))
        failed = ResidualProbability;
    t.record() = kept;
    if (failed < 0)
        return true;
    if (focus) {
        bringForward(this);
        m_table->setCurrentCell(row, failed);
        if (QWidget* w = m_table->cellWidget(row, failed))
            w->setFocus();
    }
    return false;
}

bool ResidualRisks::validate()
{
    for (int row = 0; row < m_rows.size(); ++row)
        if (!validateRow(row, true))
            return false;
    return true;
}

// Brings the stored pairs in line with the entries. sync() must have run: with no rows listed, the
// second half removes all ratings stored for the assessment. The form's record must already hold
// the assessment number, which is part of the key of each record written.
bool ResidualRisks::store()
{
    takeEntries();
    const quint32 number = m_form.record().get(GGPU::BROJPU);
    TableManager& t = m_session->context().table(TableId::GGPURizik);
    QSet<quint32> listed;
    for (const assessment::RiskRatings& r : ratings()) {
        listed.insert(r.risk);
        t.record().clear();
        t.record().set(GGPUR::BROJPU, number);
        t.record().set(GGPUR::BROJRIZ, r.risk);
        // NotFound is a normal answer here and leads to the insert branch; other failures end the
        // storing.
        const Outcome found = t.fetch(GGPUR::KBROJPUBROJRIZ);
        if (found != Outcome::Done && found != Outcome::NotFound)
            return false;
        // One nonzero value is enough. With 3 and 50 stored, entries of 0 and 0 remove the record,
        // 3 and 60 change it, and 3 and 50 write nothing. With nothing stored, 3 and 60 insert a
        // record, and 0 and 0 do nothing.
        const bool entered = r.after.danger != 0 || r.after.probability != 0;
        Outcome o = Outcome::Done;
        if (found == Outcome::Done && !entered) {
            o = t.remove();
        } else if (found == Outcome::Done) {
            if (t.record().get(GGPUR::OPASNOST) != r.after.danger ||
                t.record().get(GGPUR::VJEROJATNOST) != r.after.probability) {
                t.record().set(GGPUR::OPASNOST, r.after.danger);
                t.record().set(GGPUR::VJEROJATNOST, r.after.probability);
                o = t.change();
            }
        } else if (entered) {
            // Both key numbers are set again after prime(), so the insert does not depend on what
            // prime() leaves in the record.
            t.prime();
            t.record().set(GGPUR::BROJPU, number);
            t.record().set(GGPUR::BROJRIZ, r.risk);
            t.record().set(GGPUR::OPASNOST, r.after.danger);
            t.record().set(GGPUR::VJEROJATNOST, r.after.probability);
            o = t.insert();
        }
        if (!ok(o))
            return false;
    }
    // Ratings of risks that no longer belong to the process go.
    QList<quint32> gone;
    t.record().clear();
    t.record().set(GGPUR::BROJPU, number);
    t.setPosition(GGPUR::KBROJPUBROJRIZ);
    Outcome read = Outcome::Done;
    // This loop just collects the numbers. Fetching and removing inside it would disturb the
    // record and position that next() continues from.
    while ((read = t.next()) == Outcome::Done && t.record().get(GGPUR::BROJPU) == number)
        if (!listed.contains(t.record().get(GGPUR::BROJRIZ)))
            gone.append(t.record().get(GGPUR::BROJRIZ));
    if (read == Outcome::Refused || read == Outcome::Fatal)
        return false;
    for (quint32 risk : gone) {
        t.record().clear();
        t.record().set(GGPUR::BROJPU, number);
        t.record().set(GGPUR::BROJRIZ, risk);
        if (ok(t.fetch(GGPUR::KBROJPUBROJRIZ)) && !ok(t.remove()))
            return false;
    }
    return true;
}

} // namespace kalvion::assessments
