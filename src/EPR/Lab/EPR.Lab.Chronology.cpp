#include "EPR/Lab/EPR.Lab.Chronology.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "VMR/VMR.Lab.Entries.h"
#include "VMR/VMR.Lab.List.h"
#include "VMR/VMR.Lab.TimeRes.h"

#include <algorithm>

TLabResultSet::TLabResultSet(TDateTime ATimeStamp)
    : TVmrRowFragment(ATimeStamp, TVmrDataSource::vmrLab),
      fEarliestTimestamp(DateOf(ATimeStamp) + (MSecsPerDay - 1) / MSecsPerDay), fLatestTimestamp(DateOf(ATimeStamp))
{
}

TLabResultSet::~TLabResultSet() = default;

void TLabResultSet::Add(TVmrLabDataFragment* ALabEntry)
{
    if (!ALabEntry)
        return;
    const TDateTime stamp = ALabEntry->TimeStamp();
    fLatestTimestamp = std::max(fLatestTimestamp, stamp);
    if (stamp < fEarliestTimestamp)
        fEarliestTimestamp = stamp;
    fLabResultList.push_back(ALabEntry);
}

QString TLabResultSet::AsHtml()
{
    std::stable_sort(fLabResultList.begin(), fLabResultList.end(),
                     [](const TVmrLabDataFragment* A, const TVmrLabDataFragment* B) {
                         return A->LabName() < B->LabName();
                     });
    QString text = DateCellsHtml() + Format(QStringLiteral("<td class=\"%s\">"), {QStringLiteral("TLabResultSet")});
    for (TVmrLabDataFragment* entry : fLabResultList)
        text += entry->AsHtml();
    const QString earliest = FormatDateTime(QStringLiteral("hh:nn"), fEarliestTimestamp);
    const QString latest = FormatDateTime(QStringLiteral("hh:nn"), fLatestTimestamp);
    if (earliest != latest)
        text += Format(QStringLiteral(" ( %s %s - %s )"), {QStringLiteral("Kl:"), earliest, latest});
    else if (earliest != QLatin1String("00:00"))
        text += Format(QStringLiteral(" ( %s %s )"), {QStringLiteral("Kl:"), earliest});
    return text + QStringLiteral("</td>");
}

TEPRLabChronology::TEPRLabChronology(TLabDataContainer* ALabContainer, const QString& AName, ISQL* ASQL, ILog* ALog)
    : TEPRObjectList(AName, ASQL, ALog), fContainer(ALabContainer)
{
}

TEPRLabChronology::~TEPRLabChronology() = default;

void TEPRLabChronology::AfterPersonOpen(IPersonId* Sender)
{
    TUpdateBatch batch(this);
    fOpening = false;
    TEPRObjectList::AfterPersonOpen(Sender);
    ForceReload(this);
}

void TEPRLabChronology::ForceReload(QObject*)
{
    TUpdateBatch batch(this);
    Clear();
    if (!fContainer)
        return;
    fContainer->Traverse([this](TVmrLabDataFragment* AEntry) {
        const qint64 key = PeriodOrdinal(AEntry->TimeStamp(), TTimeResolution::trHour);
        TLabResultSet* set = fLabRowIndex.value(key);
        if (!set) {
            set = new TLabResultSet(AEntry->TimeStamp());
            fLabRowIndex.insert(key, set);
            AddEntry(set);
        }
        set->Add(AEntry);
    });
}

void TEPRLabChronology::Clear()
{
    // The index first: it points into the entry list.
    fLabRowIndex.clear();
    TEPRObjectList::Clear();
}

void TEPRLabChronology::BeforePersonClose(IPersonId*)
{
    Clear();
    fOpening = true;
}

void TEPRLabChronology::BeforeLabReload(TEprLabMatrix*)
{
    Clear();
}

void TEPRLabChronology::AfterLabReload(TEprLabMatrix*)
{
    // While a person opens, the matrix refills the container before this
    // list hears of the open, whose AfterPersonOpen reads it once for both.
    if (!fOpening)
        ForceReload(this);
}
