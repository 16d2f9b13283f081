#include "EPR/Lab/EPR.Lab.Parser.Kith.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"
#include "LIB/Service/Ovrane.XML.Utils.h"
#include "LIB/Service/Ovrane.Xml.Document.h"
#include "LIB/Service/Ovrane.Xml.NodeList.h"

#include <QHash>
#include <QScopeGuard>

namespace {
// The collection date of the analysed subject an item refers to among
// ASubjects; the zero date when none is taken.
TDateTime SubjectDate(const TNodeList& ASubjects, const TKithNode& AItem)
{
    const TKithNode ref = AItem->ChildNode(QStringLiteral("RefAnalysedSubject"));
    const QString refText = ref ? ref->Text() : QString();
    for (const TKithNode& subject : ASubjects) {
        if (!ref || GetChildValue(subject, QStringLiteral("IdByServProvider"), false) == refText)
            return KithDateTime(GetChildValue(subject, QStringLiteral("CollectedSample/CollectedDate/@V"), false));
    }
    return TDateTime();
}

TDateTime DateOf(const TNodeList& ASubjects, const TKithNode& AItem)
{
    const TDateTime collected = SubjectDate(ASubjects, AItem);
    if (collected.Value > 0)
        return collected;
    return KithDateTime(GetChildValue(AItem, QStringLiteral("InvDate/@V"), false));
}

TNodeList SubjectsOf(const TKithNode& AItem)
{
    const TKithNode parent = AItem->ParentNode();
    return parent ? TNodeList(parent, QStringLiteral("AnalysedSubject")) : TNodeList(nullptr, QString());
}
} // namespace

TResultItemParser::TResultItemParser(ISaveResultItem* ASave, IProgress* AProgress, ILog* ALog)
    : FLog(ALog ? ALog : GlobalLog()), fSave(ASave), fProgress(AProgress)
{
}

TDateTime TResultItemParser::ResultDate(const TKithNode& AItem)
{
    return DateOf(SubjectsOf(AItem), AItem);
}

void TResultItemParser::ExtractResultItems(int APersonId, const TKithNode& ANode)
{
    FPersonId = APersonId;
    if (!ANode)
        return;
    const auto done = qScopeGuard([this] { FResultItemNode.reset(); });
    const TNodeList items(ANode, QStringLiteral("ResultItem"));
    FBatchCount = int(items.size());
    FTotalCount += FBatchCount;
    if (FBatchCount > 0) {
        FLog->SilentSuccessFmt(QStringLiteral("%s.%s(%d): ResultItems n=%d"),
                               {QStringLiteral("TResultItemParser"), QStringLiteral("ExtractResultItems"),
                                APersonId, FBatchCount});
        if (fProgress)
            fProgress->SetInfo(QStringLiteral("Ekstraherer labdata"));
    }
    // Items share their parent: its analysed subjects are found once.
    QHash<const TXMLNode*, TNodeList> subjects;
    TResultItem item;
    for (FItemNo = 0; FItemNo < FBatchCount; ++FItemNo) {
        FResultItemNode = items[FItemNo];
        item.Parse(FResultItemNode);
        const TKithNode parent = FResultItemNode->ParentNode();
        auto found = subjects.find(parent.get());
        if (found == subjects.end())
            found = subjects.insert(parent.get(), SubjectsOf(FResultItemNode));
        item.FCollectedDate = DateOf(found.value(), FResultItemNode);
        if (item.IsEmpty())
            ++FEmptyCount;
        else
            HandleResultItem(item);
    }
}

void TResultItemParser::HandleResultItem(const TResultItem& AItem)
{
    if (FTotalCount > 0 && fProgress) {
        fProgress->SetProgress(double(FItemNo) / FBatchCount * 100);
        fProgress->SetInfo(Format(QStringLiteral("Lagrer resultat %d av %d..."), {FItemNo + 1, FBatchCount}));
    }
    try {
        fSave->SaveResultItem(FPersonId, AItem, AItem.FCollectedDate);
        ++FSuccessCount;
    } catch (const std::exception& e) {
        ++FErrorCount;
        FLog->SilentWarning(QStringLiteral("XML: ") + FResultItemNode->Xml());
        FLog->SilentErrorFmt(QStringLiteral("HandleResultItem(ItemNo=%d): %s"), {FItemNo, ExceptionMessage(e)});
    }
}
