/*
 * Declares the employee form and the handlers that run when it opens, before and after a store,
 * and before a delete. The opened handler records the starting values in a shared Opened,
 * beforeStore compares the record with them through checkStore and settles the password, and
 * afterStore brings the logged-in user's globals up to date. Disabled controls show the access
 * rules to the user, but the decision falls in beforeStore, which checks them again. The delete
 * handler works from the table's record and does not use Opened.
 */
#include "employees.h"

#include "access_rules.h"
#include "password_rules.h"

#include "data/dictionary/code_wordings.h"
#include "data/messages/messages.h"
#include "data/program/globals.h"
#include "data/records/table_manager.h"
#include "data/rules/server_passwords.h"
#include "data/store/pg_roles.h"
#include "data/store/server_session.h"
#include "data/values/password.h"
#include "data/values/text.h"
#include "windows/update_form.h"

#include <QRadioButton>
#include <memory>

namespace kalvion::employees {

namespace {

// These names tie the parts of the form together: the items are declared with them, and the
// handlers find controls, texts and values by them. The level radio buttons also carry the Level
// name in front of their code.
const QString Number = QStringLiteral("GGRAD:SRADNIK");
const QString User = QStringLiteral("GGRAD:KORISNIK");
const QString Password = QStringLiteral("GGRAD:SIFRA");
const QString Level = QStringLiteral("GGRAD:RAZINAOVLASTI");
const QString Status = QStringLiteral("GGRAD:STATUSRAD");
const QString Trained = QStringLiteral("GGRAD:OSPOSOBLJEN");

// The next three texts are tooltips for disabled controls; the notices for a refused store come
// from refusalText or from this form's handlers.
const QString OnlyAdministrator =
    QStringLiteral("Korisničko ime, lozinku i razinu ovlasti drugih zaposlenika mijenja samo administrator.");
const QString NoRaise = QStringLiteral("Svoju razinu ovlasti ne možete povećati.");
const QString OnlyAdministratorNumber = QStringLiteral("Šifru radnika mijenja samo administrator.");
// The server cannot rename the role a user is logged in with.
const QString NoOwnRename = QStringLiteral(
    "Na poslužitelju ne možete promijeniti vlastito korisničko ime dok ste prijavljeni s njim.|Neka ga "
    "promijeni drugi administrator.|Promjene nisu spremljene.");

// What the record held when the form opened (for a new employee: the primed values).
struct Opened
{
    QString user;
    // Keep writes this hash back at the store, and Clear counts as a change only if it is not
    // empty.
    QString password; // the stored hash, or empty
    quint8 level = 0;
    quint32 number = 0;
    // Taken from the number at opening, so that a number edited in the form cannot alter whose
    // record it is.
    bool own = false;
    bool ownPasswordSet = false; // the logged-in user gave himself a new password on the server
};

// The level radio buttons with their codes, top to bottom.
QList<QPair<QRadioButton*, int>> levelButtons(UpdateForm& form)
{
    QList<QPair<QRadioButton*, int>> buttons;
    QWidget* group = form.control(Level);
    if (!group)
        return buttons;
    // Each radio button is named after its field and code, "GGRAD:RAZINAOVLASTI=5".
    for (QRadioButton* radio : group->findChildren<QRadioButton*>()) {
        bool isCode = false;
        // The text after the last '=' is the code: "GGRAD:RAZINAOVLASTI=5" gives 5. A name without
        // '=' is returned whole by section, fails the conversion and leaves its button out of the
        // list.
        const int code = radio->objectName().section(QLatin1Char('='), -1).toInt(&isCode);
        if (isCode)
            buttons.append({radio, code});
    }
    return buttons;
}

void disableWithTip(QWidget* w, const QString& tip)
{
    // A control the form does not have is passed over, so callers need not test for it.
    if (!w)
        return;
    w->setEnabled(false);
    w->setToolTip(tip);
}

// A non-administrator sees the credentials and the level of other employees, but cannot change
// them; on his own record only the levels up to his own are open.
void applyAccess(UpdateForm& form, const Opened& opened)
{
    if (form.mode() == RequestMode::View || AKTIVNIOVLASTI.load() == AdministratorLevel)
        return;
    // The number stays open for a new employee, as checkStore also lets a non-administrator alter
    // a proposed number.
    if (form.mode() != RequestMode::Insert)
        disableWithTip(form.control(Number), OnlyAdministratorNumber);
    // The level group is disabled as a whole on someone else's record. On the user's own record it
    // stays open and its buttons are handled one by one below.
    if (!opened.own) {
        disableWithTip(form.control(User), OnlyAdministrator);
        disableWithTip(form.control(Password), OnlyAdministrator);
        disableWithTip(form.control(Level), OnlyAdministrator);
        return;
    }
    for (const auto& [button, code] : levelButtons(form)) {
        // With a stored level of 3 the button with code 3 stays open and the one with code 5 is
        // disabled, the same limit that checkStore applies to the user's own record.
        if (code > opened.level)
            disableWithTip(button, NoRaise);
    }
}

} // namespace

FormDecl updateGGRadnik()
{
    // One Opened for each call of this function, captured by value in three handlers. The shared
    // pointer keeps it alive after this function returns, and what the opened handler writes is
    // what beforeStore and afterStore read.
    auto opened = std::make_shared<Opened>();

    FormDecl d;
    d.procedure = QStringLiteral("UpdateGGRadnik");
    d.table = TableId::GGRadnik;
    d.designedCaption = QStringLiteral("Zaposlenik");
    d.insertCaption = QStringLiteral("Dodavanje zaposlenika");
    d.changeCaption = QStringLiteral("Promjena podataka o zaposleniku");
    d.icon = QStringLiteral("zaposleni.ico");
    d.okText = QStringLiteral("Potvrdi");
    d.cancelText = QStringLiteral("Prekini");

    // The entry is not bound to the record, so the stored hash does not appear in it and the typed
    // text does not land in the field as if it were a hash. The beforeStore handler reads the text
    // itself and decides what SIFRA gets.
    FormItem passwordItem = passwordEntry(Password).viewReadOnly();
    passwordItem.picture = QStringLiteral("s20");
    passwordItem.notBound();

    FormTab tab;
    tab.caption = QStringLiteral("Podaci");
    tab.items = {
        entry(Number, QStringLiteral("n13")).greyNumber().viewReadOnly(),
        entry(QStringLiteral("GGRAD:PREZIMEIME"), QStringLiteral("s60")).viewReadOnly(),
        entry(QStringLiteral("GGRAD:PREBIVALISTE"), QStringLiteral("s150"))
            .hint(QStringLiteral("(ulica, kućni broj, mjesto)"))
            .viewReadOnly(),
        heading(QStringLiteral("PODACI ZA ULAZAK U OVAJ PROGRAM:")),
        entry(User, QStringLiteral("s20")).viewReadOnly(),
        passwordItem,
        heading(QStringLiteral("GDPR OBUKA :")),
        hintLine(
            QStringLiteral("(Da li je radnik upoznat s osnovnim pravilima GDPR-a, i promjenama u poduzeću "
                           "uvođenjem GDPR-a)")),
        checkBox(Trained, QStringLiteral("Osposobljen ?")),
        entry(QStringLiteral("GGRAD:OBUKADATUM"), QStringLiteral("d17"))
            .hint(QStringLiteral("(datum kada je upoznat)"))
            .viewReadOnly(),
        // The two radio groups stand beside the entries, so that the form fits a 1280 x 800 screen.
        radioGroup(Level, QStringLiteral("Razina ovlasti "), valueList(GGRAD::RAZINAOVLASTI).items)
            .inColumn(1),
        radioGroup(Status, QStringLiteral("Status radnika "), wordings::employeeStatusForm()).inColumn(1),
    };
    d.tabs = {tab};

    // The password is left out of the fields named here; the form's other data fields are all
    // listed.
    d.history = {Number,
                 QStringLiteral("GGRAD:PREZIMEIME"),
                 QStringLiteral("GGRAD:PREBIVALISTE"),
                 User,
                 Trained,
                 QStringLiteral("GGRAD:OBUKADATUM"),
                 Level,
                 Status};
    d.numberField = Number;
    d.lastNumber = &ZadnjiBrojRAD;
    d.designedSize = QSize(440, 220);

    d.opened = [opened](UpdateForm& form) {
        // The defaults are set before the record is read below, so they count as the "before"
        // values. A non-administrator can therefore add an employee with level 3 left as it is,
        // while choosing 5 gives LevelOfOthers. Code 2 for training reads "Ne" in the list.
        if (form.mode() == RequestMode::Insert) {
            form.setValue(Status, 1);
            form.setValue(Trained, 2);
            form.setValue(Level, 3);
        }
        const Record& r = form.record();
        opened->user = r.get(GGRAD::KORISNIK);
        opened->password = r.get(GGRAD::SIFRA);
        opened->level = r.get(GGRAD::RAZINAOVLASTI);
        opened->number = r.get(GGRAD::SRADNIK);
        // A new record is not the user's own, even if its proposed number matches his. Both
        // numbers are widened to qint64 because one side is signed: as unsigned 32-bit values, -1
        // and 4294967295 would compare equal.
        opened->own = form.mode() != RequestMode::Insert &&
                      qint64(r.get(GGRAD::SRADNIK)) == qint64(AKTIVNIKORISNIK.load());
        // Has to come last, as it relies on the own flag and the level just recorded.
        applyAccess(form, *opened);
    };

    // Returning false gives up the store after a notice. The access rules are checked before the
    // password is prepared or hashed, so a change they refuse does no password work.
    d.beforeStore = [opened](UpdateForm& form) {
        form.takeOver();
        // A role password of an earlier, refused attempt is never given to this one.
        form.context().takePendingRolePassword();
        // The handler can run again on the same form after a failed attempt, and a flag left from
        // that attempt would make afterStore begin a session with a password that was not set.
        opened->ownPasswordSet = false;
        Record& r = form.record();
        const bool isNew = form.mode() == RequestMode::Insert;
        const QString typed = form.text(Password);
        const PasswordAction action = passwordAction(typed, isNew);

        EmployeeChange change;
        change.actorLevel = AKTIVNIOVLASTI.load();
        change.own = opened->own;
        change.isNew = isNew;
        change.userBefore = opened->user;
        change.userAfter = r.get(GGRAD::KORISNIK);
        // Clearing a password that is already empty is no change. A new employee with an empty
        // entry gives Clear with no stored hash, so this is false and a non-administrator may add
        // him.
        change.passwordChanges =
            action == PasswordAction::Set || (action == PasswordAction::Clear && !opened->password.isEmpty());
        change.levelBefore = opened->level;
        change.levelAfter = r.get(GGRAD::RAZINAOVLASTI);
        change.numberBefore = opened->number;
        change.numberAfter = r.get(GGRAD::SRADNIK);
        const AccessVerdict verdict = checkStore(change);
        if (verdict != AccessVerdict::Allowed) {
            form.messages().notice(refusalText(verdict));
            return false;
        }

        const bool server = server_passwords::applies(form.context());
        // Role names are compared, not the typed names, so an edit that leads to the same role
        // passes. The rule holds for administrators too, but just for their own record.
        if (server && opened->own && store::roleName(change.userAfter) != store::roleName(change.userBefore)) {
            form.messages().notice(NoOwnRename);
            return false;
        }
        // A new password on the server is handled by prepare, and the return skips the local
        // hashing below. Keep and Clear go through the switch on the server as well.
        if (server && action == PasswordAction::Set) {
            if (!server_passwords::prepare(form.context(), r, typed)) {
                form.messages().notice(
                    QStringLiteral("Lozinku trenutno nije moguće pripremiti za poslužitelj.|Pokušajte ponovno."));
                return false;
            }
            opened->ownPasswordSet = opened->own;
            return true;
        }
        switch (action) {
        case PasswordAction::Keep:
            r.set(GGRAD::SIFRA, opened->password);
            break;
        case PasswordAction::Clear:
            r.set(GGRAD::SIFRA, QString());
            break;
        case PasswordAction::Set: {
            const std::optional<QString> hashed = password::tryHash(typed);
            // A failed hash ends the store before SIFRA is set, so the typed text is not stored in
            // its place.
            if (!hashed) {
                form.messages().notice(QStringLiteral("Lozinku trenutno nije moguće zaštititi (nema dovoljno "
                                                      "memorije).|Pokušajte ponovno."));
                return false;
            }
            r.set(GGRAD::SIFRA, *hashed);
            break;
        }
        }
        return true;
    };

    // Refused before the question "delete?"; the store checks the administrator again.
    d.beforeDelete = [](TableManager& table, Messages& messages) {
        const Record& r = table.record();
        // A user name made up of spaces counts as none, so a non-administrator may delete such an
        // employee unless his level is the administrator's.
        const AccessVerdict verdict = checkDelete(AKTIVNIOVLASTI.load(), r.get(GGRAD::RAZINAOVLASTI),
                                                  !text::rtrim(r.get(GGRAD::KORISNIK)).isEmpty());
        if (verdict != AccessVerdict::Allowed) {
            messages.notice(refusalText(verdict));
            return false;
        }
        // This second test also binds administrators, whom checkDelete lets through. If the logins
        // cannot be counted, the delete is not refused here and the decision is left to the check
        // at the store.
        if (isLoginAdministrator(r)) {
            const LoginCounts counts = countLogins(table.context());
            if (!counts.failed && !keepsAnAdministrator(counts.administrators, r, nullptr)) {
                messages.notice(noAdministratorLeftText(true));
                return false;
            }
        }
        return true;
    };

    // The logged-in user who changed his own record goes on with its number and level.
    d.afterStore = [opened](UpdateForm& form) {
        // New employees and other people's records stop here, as a store of theirs must not alter
        // who is logged in.
        if (!opened->own)
            return;
        const Record& r = form.record();
        // The windows opened from now on connect to the server with the new password.
        if (opened->ownPasswordSet && form.context().backend() == store::Backend::Postgres)
            store::session::begin(store::roleName(r.get(GGRAD::KORISNIK)), form.text(Password));
        // Later checks read these globals. If the user's own number went from 12 to 15 and 12
        // stayed here, the form would no longer recognise his record as his own; an administrator
        // who lowered his level would still pass as one.
        AKTIVNIKORISNIK.store(qint32(r.get(GGRAD::SRADNIK)));
        AKTIVNIOVLASTI.store(r.get(GGRAD::RAZINAOVLASTI));
    };
    return d;
}

} // namespace kalvion::employees
