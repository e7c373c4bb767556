// src/data/program: what the program holds once per process: the program-wide values and the
// organisation's copies, the version, Qt's texts in Croatian, the diagnostic categories.
//
// The program-wide values: once per process, shared by every window and document.
// Each is safe to read and write from several threads.
#pragma once

#include <QMutex>
#include <QString>
#include <atomic>

namespace kalvion {

// A fixed-width text value: held without trailing spaces, cut to its width.
class SharedText
{
public:
    explicit SharedText(int width) : m_width(width) {}
    QString get() const;
    void set(const QString& value);
    int width() const { return m_width; }

private:
    const int m_width;
    mutable QMutex m_mutex;
    QString m_value;
};

// Nobody logged in.
inline constexpr qint32 NoUser = 99000;

inline std::atomic<qint32> AKTIVNIKORISNIK{NoUser};
inline std::atomic<quint8> AKTIVNIOVLASTI{0};
inline SharedText AKTIVNIOIB{13};
inline SharedText AKTIVNINAZIV{250};
inline SharedText AKTIVNIADRESA{250};
inline SharedText IspisNazivPOD{200};
inline std::atomic<qint32> ODDATUM{0}; // day numbers
inline std::atomic<qint32> DODATUM{0};

inline std::atomic<quint32> ZadnjiBrojRAD{0};
inline std::atomic<quint32> ZadnjiBrojZB{0};
inline std::atomic<quint32> ZadnjiBrojRIZ{0};
inline std::atomic<quint32> ZadnjiBrojPR{0};
inline std::atomic<quint32> ZadnjiBrojKO{0};
inline std::atomic<quint16> ZadnjiRbrKO{0};
inline std::atomic<quint32> ZadnjiBrojPRI{0};
inline std::atomic<quint32> ZadnjiBrojZAH{0};
inline std::atomic<quint32> ZadnjiBrojUGO{0};
inline std::atomic<quint32> ZadnjiBrojINC{0};
inline std::atomic<quint32> ZadnjiBrojPU{0};

inline std::atomic<quint32> IspisBrojRAD{0};
inline std::atomic<quint32> IspisBrojZB{0};
inline std::atomic<quint32> IspisBrojRIZ{0};
inline std::atomic<quint32> IspisBrojPR{0};
inline std::atomic<quint32> IspisBrojPRI{0};
inline std::atomic<quint32> IspisBrojZAH{0};
inline std::atomic<quint32> IspisBrojUGO{0};
inline std::atomic<quint32> IspisBrojINC{0};
inline std::atomic<quint32> IspisBrojPU{0};

inline SharedText POMOCTEKST{2000};
inline std::atomic<qint16> godina{0};

// The organisation values from the organisation record: OIB and name without trailing spaces,
// the address as street and number, ", ", place.
QString organisationAddress(const QString& street, const QString& place);

} // namespace kalvion
