#pragma once
// Dragging a lab test's name in the lab grid: TMoveData is a pending move or
// copy of a test to another group, TMergeData a pending merge of two tests,
// each with the question the user confirms. TDragTest is the drag itself: a
// QDrag whose data is of our own MIME type (LabTestMimeType) and carries a
// copy of the move data, shown as a black label with the test's name, held
// where the cell was grabbed.
//
//   TMoveData move;
//   move.LoadFromRow(visualIndex, row);
//   auto* drag = new TDragTest(grid);
//   drag->PrepareCanvas(grid->font(), grid->CellRect(1, r), x, y);
//   drag->SetDragData(move);
//   drag->GetDragImages();
//   drag->exec(Qt::MoveAction);      // Qt frees the drag afterwards
//
// On the receiving side TDragTest::TryGetDragData reads the move data back
// from the dropped MIME data.

#include <QDrag>
#include <QFont>
#include <QMimeData>
#include <QRect>
#include <QString>

class TMatrixRow;

// The dragged test and where it goes.
struct TMoveData
{
    int FLabCodeId = 0;
    QString FCaption;           // the dragged test's name
    int FSourceGroupId = 0;     // -1 marks a copy
    int FTargetGroupId = -1;    // -1 until a target is chosen
    QString FTargetCaption;
    int FVisualIndex = 0;       // visual matrix row of the dragged test

    // FVisualIndex := AIndex; caption, LabCodeId and group id of the row;
    // no target yet (-1).
    void LoadFromRow(int AIndex, const TMatrixRow* ARow);
    // The same from the row's values.
    void LoadFrom(int AIndex, const QString& ACaption, int ALabCodeId, int AGroupId);
    void SetTarget(int AGroupId, const QString& ACaption);
    void MarkAsCopy() { FSourceGroupId = -1; }
    bool IsCopy() const { return FSourceGroupId == -1; }
    // The question for the move or, for a copy, the copy, with the test's
    // name and the target's caption. "\n" stays two characters: the log's
    // dialogs break the lines there.
    QString ConfirmationText() const;

    bool operator==(const TMoveData& AOther) const = default;
};

// Two tests that become one: the deprecated name disappears into the new one.
struct TMergeData
{
    QString DeprecatedName;
    QString NewName;

    QString ConfirmationText() const;
};

// The texts of the questions (Format strings).
extern const QString rsConfirmCopy;
extern const QString rsConfirmMove;
extern const QString rsConfirmMerge;
extern const QString rsAreYouSure;

// The MIME type of a dragged lab test: its data is the move data.
extern const QString LabTestMimeType;

class TDragTest : public QDrag
{
    Q_OBJECT

public:
    explicit TDragTest(QObject* ADragSource);
    ~TDragTest() override;

    // Remembers the font and the rectangle of the grabbed cell; the hot spot
    // is the grab point relative to the cell's top-left corner.
    void PrepareCanvas(const QFont& ASourceFont, const QRect& ARect, int ADragX, int ADragY);
    // Keeps a copy of the move data and makes it the drag's MIME data.
    void SetDragData(const TMoveData& AData);
    const TMoveData& DragData() const { return FDragData; }
    // Makes the drag picture: the cell widened by one pixel to the left and
    // to the top, one pixel larger each way, all black, with the test's name
    // in white (the cell shrunk by 4 pixels left and right and 2 top and
    // bottom, one line, vertically centred), held at the hot spot.
    void GetDragImages();

    QRect SourceRect() const { return FSourceRect; }
    int HotX() const { return FHotX; }
    int HotY() const { return FHotY; }

    // True when the MIME data is a dragged lab test.
    static bool IsDragTest(const QMimeData* AData);
    // The move data of a dragged lab test; false for other data.
    static bool TryGetDragData(const QMimeData* AData, TMoveData& AMoveData);
    // The MIME data of a dragged lab test (the caller owns it).
    static QMimeData* MakeMimeData(const TMoveData& AData);

private:
    QFont FSourceFont;
    QRect FSourceRect;
    int FHotY = 0;
    int FHotX = 0;
    TMoveData FDragData;
};
