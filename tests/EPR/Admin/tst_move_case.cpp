// The move dialog over canned group and status lists: OK needs a group and a
// status whose id is above 0; on OK the status is written before the group;
// cancelling writes nothing; the two lists share the width.

#include "CRF/CRF.Context.ActiveUser.h"
#include "EPR/Admin/GUI/EPR.VclForm.MovePerson.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "common/CannedSql.h"
#include "common/FakeActiveCase.h"
#include "common/FakeStudy.h"
#include "common/ModalTestSupport.h"
#include "common/RecordingLog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// A case that records its writes in order.
class TRecordingCase : public TFakeActiveCase
{
public:
    using TFakeActiveCase::TFakeActiveCase;
    QStringList Writes;
    void SetStatusId(int AValue) override { Writes << QStringLiteral("status %1").arg(AValue); }
    void SetGroupId(int AValue) override { Writes << QStringLiteral("group %1").arg(AValue); }
    int StudyId() const override { return 3; }
};

} // namespace

class TestMoveCase : public QObject
{
    Q_OBJECT

    TCannedSql FSql;
    TRecordingLog FLog;
    TFakeStudyContext FStudy;

    void CannedLists()
    {
        FSql.OnQuery = [](const QString& ASql, const QVariantList&, TMemoryDataSet& AData) {
            if (ASql.contains(QStringLiteral("GetStudyGroups")))
                Rows(AData,
                     {{QStringLiteral("GroupId"), TFieldType::ftInteger},
                      {QStringLiteral("GroupName"), TFieldType::ftString}},
                     {{11, QStringLiteral("Diabetesgruppe")}, {12, QStringLiteral("Hjertegruppe")}});
            else
                Rows(AData,
                     {{QStringLiteral("StatusId"), TFieldType::ftInteger},
                      {QStringLiteral("StatusText"), TFieldType::ftString}},
                     {{0, QStringLiteral("Ukjent")}, {21, QStringLiteral("Aktiv")}});
        };
    }

private Q_SLOTS:
    void init()
    {
        FSql.Statements.clear();
        CannedLists();
    }

    // Picks (group row, status row) in the dialog; whether OK was enabled,
    // then presses OK (or cancels when it was not enabled).
    void okRule_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("nothing chosen") << -1 << -1 << false << QStringList();
        QTest::newRow("group only") << 1 << -1 << false << QStringList();
        QTest::newRow("status id 0") << 1 << 0 << false << QStringList();
        QTest::newRow("status only") << -1 << 1 << false << QStringList();
        QTest::newRow("both") << 1 << 1 << true << QStringList({"group 12", "status 21"});
    }
    void okRule()
    {
        QFETCH(int, group);
        QFETCH(int, status);
        QFETCH(bool, enabled);
        QFETCH(QStringList, writes);
        auto studyCase = MakeOwned<TRecordingCase>(&FSql, &FLog);
        auto user = MakeOwned<TActiveUser>(&FStudy, &FSql, &FLog);
        TfrmMoveStudyCase dialog(nullptr, &FLog);
        bool wasEnabled = true;
        WhenModalShown([&](QWidget*) {
            QCOMPARE(dialog.lbGroupNames->count(), 2);
            QCOMPARE(dialog.lbStatusCodes->count(), 2);
            QVERIFY(!dialog.btnOk->isEnabled());
            if (group >= 0)
                dialog.lbGroupNames->setCurrentRow(group);
            if (status >= 0)
                dialog.lbStatusCodes->setCurrentRow(status);
            wasEnabled = dialog.btnOk->isEnabled();
            if (wasEnabled)
                dialog.btnOk->click();
            else
                dialog.btnCancel->click();
        });
        QCOMPARE(dialog.MoveStudyCase(studyCase.get(), user.get()), enabled);
        QCOMPARE(wasEnabled, enabled);
        QCOMPARE(studyCase->Writes, writes);
        QVERIFY(FSql.Statements.value(0).startsWith(QStringLiteral("EXEC dbo.GetStudyGroups :StudyId [3]")));
        QVERIFY(FSql.Statements.value(1).startsWith(QStringLiteral("EXEC dbo.GetStudyStatus :StudyId [3]")));
    }

    void listsShareTheWidth()
    {
        TfrmMoveStudyCase dialog(nullptr, &FLog);
        dialog.resize(600, 400);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resize(701, 400);
        QTRY_COMPARE(dialog.panGroup->width(), dialog.panStatus->width());
        QCOMPARE(dialog.panGroup->width(), (dialog.panMain->contentsRect().width() - 3 * 8) / 2);
    }
};

QTEST_MAIN(TestMoveCase)
#include "tst_move_case.moc"
