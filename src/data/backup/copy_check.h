// Whether a file is a sound copy of this program's data: a SQLite file that passes the
// integrity check, holds every table of the dictionary with all its columns, is not of a newer
// schema than this program's, and (when asked) is the same moment of the data as the copy was
// taken from: the same schema version, pages and rows per table. Taking a copy checks what it
// wrote; restoring checks the copy before it touches anything.
#pragma once

#include "copy_stamp.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace kalvion::backup {

// Rows per table, by disk name, in the dictionary's order.
using RowCounts = QList<QPair<QString, qint64>>;

// What a copy is compared with: the data at the moment of the copy.
struct CopyFigures
{
    RowCounts rows;
    qint64 schemaVersion = 0; // PRAGMA user_version
    qint64 pages = 0;         // PRAGMA page_count
};

struct CopyCheck
{
    bool sound = false;
    QString problem; // in Croatian, for the user: why the file is not a usable copy
    CopyFigures figures;
    std::optional<CopyStamp> stamp; // GGKOPIJA, when the copy has it
};

// How deep the check of the pages goes. Quick: SQLite's quick_check, every page and every
// record, but the indexes are not compared with their tables. Full: SQLite's integrity_check,
// which compares them too (about three times as long).
enum class CheckDepth { Quick, Full };

// Whether a link at the file's name is followed: a file the user names may be a link; a file
// found in a folder the program keeps is taken only as the regular file it is.
enum class Links { Follow, Refuse };

// Reads `file` without changing it. With `expected`, the copy's figures must equal them.
CopyCheck checkCopy(const QString& file, CheckDepth depth,
                    const std::optional<CopyFigures>& expected = std::nullopt, Links links = Links::Follow);

// The quick check of a copy this program has just written under a private temporary name that
// nobody else writes, against the figures of the moment it copied: the file is read through a
// mapping into memory, table by table (each with its indexes) on a few connections at once, the
// largest tables first. What that leaves out is the file's bookkeeping of pages that no table
// uses (its free list), which a restore's full check reads.
//
// ProvenChecked: the copy's bytes were compared with pages `heldFileProblem` has checked, so of its
// pages only those written into it afterwards (the schema's and the stamp's) are read.
enum class FreshPages { Check, ProvenChecked };
CopyCheck checkFreshCopy(const QString& file, const CopyFigures& expected,
                         FreshPages pages = FreshPages::Check);

// The quick check of the pages of the data file `dataFile` as its bytes stand, without its
// write-ahead log, table by table on a few connections at once, the largest tables first; what it finds, in
// SQLite's words. Only while the caller holds those bytes still: a read transaction on the data whose log is
// wholly in the file (nothing can be written back into the file past that reader). The pages are read, not
// mapped: a file that others may write is never mapped into the program.
std::optional<QString> heldFileProblem(const QString& dataFile);

} // namespace kalvion::backup
