// The declarations that drive the generic browse window and the generic update form. A register
// is a BrowseDecl (title, table, columns, tabs, buttons, numbering, its form) plus handlers for
// what is particular to it. Declarations are plain values; handlers receive the window they act
// in. Build a fresh declaration for each window that opens (state of one window, such as a
// filter value, lives in a shared_ptr captured by its handlers).
#pragma once

#include "data/dictionary/types.h"
#include "data/records/record.h"
#include "request.h"

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <optional>

class QWidget;

namespace kalvion {

class BrowseWindow;
class Messages;
class TableManager;
class UpdateForm;
struct FormDecl;

// ---------------------------------------------------------------------------------------------
// Browse

// What one list column shows: a field of the browse's table, or a display text computed from
// the row (bound under its fixed name, e.g. "statusrad"), optionally with an icon number into
// BrowseDecl::icons (0 = no icon) for a "J" column. A column may show a row's value as a
// warning (in red, e.g. a deadline that has passed).
struct ColumnBinding
{
    int field = -1;            // field index of the browse table; -1 for a display text
    QString displayName;       // the display text's name, e.g. "statuszb"
    std::function<QString(const Record&)> text; // display text (required when field == -1)
    std::function<int(const Record&)> icon;     // icon number for a "J" column
    std::function<bool(const Record&)> warning = {}; // true: this row's value shows in red

    static ColumnBinding ofField(int fieldIndex) { return {fieldIndex, {}, {}, {}, {}}; }
    template <FieldType T>
    static ColumnBinding of(Field<T> f)
    {
        return ofField(f.index);
    }
    static ColumnBinding display(const QString& name, std::function<QString(const Record&)> text,
                                 std::function<int(const Record&)> icon = {})
    {
        return {-1, name, std::move(text), std::move(icon), {}};
    }
    ColumnBinding& warnedWhen(std::function<bool(const Record&)> when)
    {
        warning = std::move(when);
        return *this;
    }
};

// How typing on the list moves the highlight on one tab.
struct LocatorDecl
{
    enum class Kind {
        None,
        Incremental, // typed text (or digits on a number field) collects; highlight goes to the
                     // first row whose value begins with, or else follows, it; Backspace removes
        DigitStep,   // each typed digit on its own: first row whose number is at least that digit
        StartsWith,  // each typed character on its own: the next row after the highlighted one
                     // whose value starts with it (wrapping round); nothing is held or shown
    };
    Kind kind = Kind::None;
    int field = -1;        // the field located on (a component of the tab's key)
    bool showEntry = false; // the "Traži :" prompt and entry showing the search text

    static LocatorDecl none() { return {}; }
    // "Traži :" locator on a text field.
    static LocatorDecl text(int field) { return {Kind::Incremental, field, true}; }
    // Typing moves the highlight without a visible entry (text or number field).
    static LocatorDecl hidden(int field) { return {Kind::Incremental, field, false}; }
    static LocatorDecl number(int field) { return {Kind::Incremental, field, false}; }
    static LocatorDecl digitStep(int field) { return {Kind::DigitStep, field, false}; }
    static LocatorDecl startsWith(int field) { return {Kind::StartsWith, field, false}; }
};

// One sort tab: caption, key, locator. A tab may show only the rows whose leading key
// components equal given numbers (`range`, read each time the list is re-read), and may carry
// its own controls (`extra`, placed on the tab page above the list; call
// BrowseWindow::refresh() when they change the range).
struct TabDecl
{
    QString caption;
    KeyRef key;
    LocatorDecl locator;
    std::function<QList<qint64>(BrowseWindow&)> range;
    std::function<QWidget*(BrowseWindow&)> extra;
};

// A standard button ("&Dodaj", "&Promijeni", "&Briši", "Odaberi", "&Zatvori"). Absent buttons
// are not shown and their keys and menu entries do nothing.
struct StdButton
{
    bool present = true;
    QString text;
    QString tip;
};

// A register's own button: a print button (procedure set: printer icon, `prepare` sets the
// hand-over value, then the document is started by name) or any other action (`pressed`).
struct ButtonDecl
{
    QString text;
    QString objectName;  // stable name for tests and tools, e.g. "printCertificate"
    QString procedure;   // document to start; empty for other buttons
    std::function<void(BrowseWindow&)> prepare; // print buttons: before the start
    std::function<void(BrowseWindow&)> pressed; // other buttons
    QString icon;        // icon name; print buttons default to PrinterIcon
    QString tip;
    bool needsRow = false; // disabled while the list is empty
};

// Numbering of new records (data/rules/numbering.h): on insert, before the form, the browse stores
// the highest number below the register's ceiling (0 when there is none) in the last-number
// variable.
struct NumberingDecl
{
    std::atomic<quint32>* lastNumber = nullptr;
};

enum class SelectVisibility {
    SelectModeOnly, // visible (and the default button) only in select mode
    Always,         // also outside select mode, where it closes the browse with completed
};

struct BrowseDecl
{
    QString procedure;   // "BrowseGGRadnik"
    QString title;       // "Pregled zaposlenika"
    QString icon;        // "zaposleni.ico"
    TableId table = TableId::GGPoduzece;

    QString columnFormat;            // the column-format string
    QList<ColumnBinding> columns;    // one per column of the format, in order
    QStringList icons;               // icon names numbered 1, 2, ... for "J" columns

    QList<TabDecl> tabs;             // at least one; the first is the default order

    QStringList help;                // lines of the help text; empty: no "Pomoć" button
    StdButton insert{true, QStringLiteral("&Dodaj"), QStringLiteral("Insert a Record")};
    StdButton change{true, QStringLiteral("&Promijeni"), QStringLiteral("Change the Record")};
    StdButton remove{true, QStringLiteral("&Briši"), QStringLiteral("Delete the Record")};
    StdButton select{true, QStringLiteral("&Odaberi"), QString()};
    SelectVisibility selectVisibility = SelectVisibility::SelectModeOnly;
    StdButton close{true, QStringLiteral("&Zatvori"), QStringLiteral("Close Window")};
    QList<ButtonDecl> buttons;       // print and other buttons, in their order

    std::optional<NumberingDecl> numbering;

    // The register's form; empty when the register has none.
    std::function<FormDecl()> form;

    QSize designedSize{560, 300};    // dialog units; the minimum size too

    // Called once the window is open (before the first rows are shown).
    std::function<void(BrowseWindow&)> opened;
};

// ---------------------------------------------------------------------------------------------
// Update form

// One control of a form tab, made with the builder functions below and refined with the
// setters, e.g.  entry("GGRAD:PREZIMEIME", "s60").hint("(...)").viewReadOnly()
struct FormItem
{
    enum class Kind {
        Entry,     // one-line entry with a picture ("s60", "n13", "d17", "n6~.~")
        Text,      // multi-line text
        Password,  // masked entry
        Check,     // check box, 1 ticked / 2 not
        Radio,     // group of radio buttons, one code each
        Group,     // starts a group box (ends at the next Group or EndGroup)
        EndGroup,
        Heading,   // a heading line
        Hint,      // a grey explanatory line
        Line,      // a horizontal line
        Display,   // related-record display: a name read by number
        Custom,    // a widget made by the register
    };

    Kind kind = Kind::Entry;
    QString field;      // qualified field name "GGRAD:PREZIMEIME" (entries, texts, checks, radios)
    QString prompt;     // prompt or title; empty: the field's prompt from the dictionary
    QString picture;    // entries
    QString text;       // heading, hint or group title
    QString tip;        // tooltip
    QStringList hints;  // grey lines under the control
    QString trailing;   // entries: a short text right after the entry, e.g. "%"
    QList<QPair<int, QString>> choices; // radio buttons: code, text
    QStringList choiceNotes;  // radio buttons: a grey explanation beside each, in choice order
    bool readOnlyInView = false; // view mode: read-only (a Group: its help button disabled)
    bool grey = false;        // grey entry skipped by Tab (still clickable and editable)
    bool unbound = false;     // not loaded from or stored into the record (password entries)
    bool validateOnLeave = false;
    int column = 0;           // side by side columns of a tab (0 left, 1 right, ...)
    QString objectName;       // defaults to the field name, or the kind for the others
    QStringList help;         // Group: lines of a help text behind a "Pomoć" button beside it
    QString helpTip = QStringLiteral("Pomoć za ovaj dio programa");

    // Lookup on an entry: when the entry gets the focus and no record of `lookupTable` has its
    // number (key `lookupKey`), that register's browse (`lookupBrowse`) opens in select mode
    // and the chosen record's `lookupField` is copied into the entry.
    QString lookupBrowse;
    std::optional<KeyRef> lookupKey;
    int lookupField = -1;     // field of the looked-up table copied into the entry

    // Lookup button beside the entry: opens `buttonBrowse` in select mode directly;
    // `buttonCopy` takes what it needs from the chosen record (default: lookupField -> entry).
    QString buttonBrowse;
    QString buttonIcon = QStringLiteral("strelica obrnuta.ico");
    std::function<void(UpdateForm&, const Record&)> buttonCopy;

    // Display: the record of `displayKey` whose key value is this form's field `field` is
    // read on every refresh and its `displayField` shown; empty when not found. Also used for
    // a name shown beside an entry (set on the entry with .shows()).
    std::optional<KeyRef> displayKey;
    int displayField = -1;

    std::function<QWidget*(UpdateForm&)> custom;

    // Setters for the builder style.
    FormItem& withPrompt(const QString& p) { prompt = p; return *this; }
    FormItem& hint(const QString& line) { hints.append(line); return *this; }
    FormItem& followedBy(const QString& t) { trailing = t; return *this; }
    FormItem& withTip(const QString& t) { tip = t; return *this; }
    FormItem& viewReadOnly(bool on = true) { readOnlyInView = on; return *this; }
    FormItem& greyNumber(bool on = true) { grey = on; return *this; }
    FormItem& notBound(bool on = true) { unbound = on; return *this; }
    FormItem& validatedOnLeave(bool on = true) { validateOnLeave = on; return *this; }
    FormItem& inColumn(int c) { column = c; return *this; }
    FormItem& named(const QString& n) { objectName = n; return *this; }
    FormItem& withHelp(const QStringList& lines) { help = lines; return *this; }
    FormItem& explainedBy(const QStringList& notes) { choiceNotes = notes; return *this; }
    FormItem& lookup(const QString& browse, KeyRef key, int copiedField)
    {
        lookupBrowse = browse;
        lookupKey = key;
        lookupField = copiedField;
        return *this;
    }
    FormItem& lookupButton(const QString& browse, std::function<void(UpdateForm&, const Record&)> copy = {})
    {
        buttonBrowse = browse;
        buttonCopy = std::move(copy);
        return *this;
    }
    // A related name shown beside this entry: read through `key` by the entry's value.
    FormItem& shows(KeyRef key, int nameField)
    {
        displayKey = key;
        displayField = nameField;
        return *this;
    }
};

// Builders.
FormItem entry(const QString& field, const QString& picture);
FormItem textBox(const QString& field);
FormItem passwordEntry(const QString& field);
FormItem checkBox(const QString& field, const QString& prompt = {});
FormItem radioGroup(const QString& field, const QString& title, QList<QPair<int, QString>> choices);
FormItem group(const QString& title);
FormItem endGroup();
FormItem heading(const QString& text);
FormItem hintLine(const QString& text);
FormItem line();
// A related record's name by this form's number field `field`, e.g.
// display("GGR:UPISAO", GGRAD::KSRADNIK, GGRAD::PREZIMEIME.index).
FormItem display(const QString& field, KeyRef key, int nameField);
// The employee who entered the record ("GGPRI:UPISAO"): the number, with the employee's name
// beside it, read-only when viewing.
FormItem authorEntry(const QString& field);
FormItem customItem(std::function<QWidget*(UpdateForm&)> make, const QString& prompt = {});

struct FormTab
{
    QString caption;
    QList<FormItem> items;   // in tab order
    QString marker;          // small grey text in the tab's corner, e.g. "1/4"
};

struct FormDecl
{
    QString procedure;        // "UpdateGGRadnik"
    TableId table = TableId::GGPoduzece;
    QString designedCaption;  // never shown
    QString insertCaption;    // "Dodavanje zaposlenika"
    QString changeCaption;    // "Promjena podataka o zaposleniku"
    QString icon;
    QList<FormTab> tabs;
    QString okText = QStringLiteral("&Potvrdi");
    QString cancelText = QStringLiteral("&Prekini");

    // Fields that take part in the field history (Ctrl+H), qualified names.
    QStringList history;

    // Insert mode, once the window is open: the number field gets last-number + 1 ...
    QString numberField;
    std::atomic<quint32>* lastNumber = nullptr;
    // ... and the author field the logged-in user (AKTIVNIKORISNIK).
    QString authorField;

    QSize designedSize{400, 260}; // dialog units; the minimum size too
    // How the tab's columns share the width beyond their own: one factor per column from the
    // left, 1 for a column not named. A column of fixed-size controls takes 0 and leaves the
    // rest to the columns whose texts are long.
    QList<int> columnStretch;

    // Handlers for what is particular to a register.
    std::function<void(UpdateForm&)> opened;                 // window open; insert: primed values
    std::function<void(UpdateForm&, const QString& field)> fieldCompleted; // a field left or Enter
    std::function<bool(UpdateForm&)> beforeStore;            // OK pressed, before validation and
                                                             // storing; false keeps the form open
    // Stores the register's further records (parts of this one) after the record, in the same
    // transaction: false (the handler has told the user why) rolls the record back too, and the
    // form stays open with what was typed.
    std::function<bool(UpdateForm&)> storeParts;
    std::function<void(UpdateForm&)> afterStore;             // the record was stored
    std::function<void(UpdateForm&)> refreshed;              // after each refresh of the controls
    std::function<void(UpdateForm&)> cancelled;              // insert or change given up (Cancel
                                                             // answered, Esc, the close box)
    // Delete mode, before the question: false refuses the delete (the handler has told the user
    // why). The table's buffer holds the record to delete.
    std::function<bool(TableManager&, Messages&)> beforeDelete;
};

} // namespace kalvion
