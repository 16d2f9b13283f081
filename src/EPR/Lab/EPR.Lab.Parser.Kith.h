#pragma once
// TResultItemParser: reads every ResultItem of a KITH lab result message,
// dates it and hands it to an ISaveResultItem.
//
//   TResultItemParser parser(collector, progress, log);
//   parser.ExtractResultItems(personId, doc.DocumentElement());
//
// A result is dated by the collection date of its analysed subject (the
// one its RefAnalysedSubject names, else the first under the item's parent),
// else by its InvDate. An item that is neither text nor number is counted
// as empty and not stored; an item whose save fails is counted, its XML
// logged, and the next one follows. A wrong element name or a quantity that
// is no number ends the extraction with the error. The counters add up
// over the parser's life.

#include "EPR/Lab/EPR.Lab.KithClasses.h"

class ILog;
class IProgress;

class TResultItemParser
{
public:
    // The progress window may be null.
    TResultItemParser(ISaveResultItem* ASave, IProgress* AProgress, ILog* ALog);

    void ExtractResultItems(int APersonId, const TKithNode& ANode);

    // The date a result item is stored under.
    static TDateTime ResultDate(const TKithNode& AItem);

    int BatchCount() const { return FBatchCount; }
    int EmptyCount() const { return FEmptyCount; }
    int ErrorCount() const { return FErrorCount; }
    int SuccessCount() const { return FSuccessCount; }
    int PersonId() const { return FPersonId; }
    int TotalCount() const { return FTotalCount; }

private:
    void HandleResultItem(const TResultItem& AItem);

    ILog* FLog;
    ISaveResultItem* fSave;
    IProgress* fProgress;
    int FPersonId = 0;
    int FBatchCount = 0;
    int FErrorCount = 0;
    int FEmptyCount = 0;
    int FSuccessCount = 0;
    int FTotalCount = 0;
    int FItemNo = 0;
    TKithNode FResultItemNode;
};
