#pragma once
// TRowCounter: what one table update did with the rows of its document.

class TRowCounter
{
public:
    // Every counter to 0; the table held AOldRowCount rows before.
    void Reset(int AOldRowCount = 0);
    void SetTotalTags(int AXmlTagCount) { FXmlTagCount = AXmlTagCount; }
    void AddTagCount() { ++FProcessedTagCount; }
    void AddInsertedRow() { ++FRowsInserted; }
    void AddUpdatedRow() { ++FRowsUpdated; }
    void AddSkippedRow() { ++FRowsSkipped; }
    void AddIgnoredRow() { ++FRowsIgnored; }
    void AddSingleError() { ++FSingleErrors; }
    // A batch of ABatchSize rows failed.
    void AddBatchError(int ABatchSize) { FBatchErrors += ABatchSize; }
    // Processed row elements / row elements of the document x 100; 0 for
    // a document without rows.
    double PercentDone() const;

    int OldRowCount() const { return FOldRowCount; }
    int RowsUpdated() const { return FRowsUpdated; }
    int RowsIgnored() const { return FRowsIgnored; }
    int RowsSkipped() const { return FRowsSkipped; }
    int RowsInserted() const { return FRowsInserted; }
    int SingleErrors() const { return FSingleErrors; }
    int BatchErrors() const { return FBatchErrors; }
    int XmlTagCount() const { return FXmlTagCount; }
    int ProcessedTagCount() const { return FProcessedTagCount; }

private:
    int FOldRowCount = 0;
    int FRowsUpdated = 0;
    int FRowsIgnored = 0;
    int FRowsSkipped = 0;
    int FRowsInserted = 0;
    int FSingleErrors = 0;
    int FBatchErrors = 0;
    int FXmlTagCount = 0;
    int FProcessedTagCount = 0;
};
