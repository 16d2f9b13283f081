// The pick list filled by real statements on the test cluster: rows become
// lines with the first column as the answer, parameters are bound, an empty
// result is logged, and a failing statement leaves the connection usable.

#include "LIB/GUI/Ovrane.VclForm.ListSelect.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/ModalTestSupport.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {
const QString kQuery =
    QStringLiteral("SELECT id, name FROM (VALUES (17, 'Sytten'), (18, 'Atten'), (30, 'Tretti')) "
                   "AS t(id, name) WHERE id BETWEEN :MinId AND :MaxId ORDER BY id");

void ChooseRow(int ARow, QStringList* AShown)
{
    WhenModalShown([ARow, AShown](QWidget* AModal) {
        auto* form = qobject_cast<TfrmSelect*>(AModal);
        QVERIFY(form);
        *AShown = form->Items();
        form->lbItems->setCurrentRow(ARow);
        form->btnOK->click();
    });
}
} // namespace

class TestDbListSelect : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDb;
    std::unique_ptr<TfrmSelect> FForm;

private Q_SLOTS:
    void initTestCase()
    {
        FDb = std::make_unique<TSimpleDatabase>(&FLog);
        FDb->SetConnectionString(TestConnectionString());
        FDb->Connect();
        FForm = std::make_unique<TfrmSelect>(nullptr, FDb.get(), &FLog);
    }
    void cleanupTestCase()
    {
        FForm.reset();
        FDb.reset();
    }
    void init() { FLog.Clear(); }

    void rowsOfAStatement()
    {
        QStringList shown;
        ChooseRow(1, &shown);
        QCOMPARE(FForm->SelectInteger(kQuery, {10, 20}, QStringLiteral("Velg"), QStringLiteral("Tall")), 18);
        QCOMPARE(shown, QStringList({"17\tSytten", "18\tAtten"}));

        ChooseRow(0, &shown);
        QCOMPARE(FForm->SelectString(kQuery, {25, 40}, QStringLiteral("Velg"), QStringLiteral("Tall"),
                                     QString(), false, TLogLevel::ltError),
                 QStringLiteral("30"));
        QCOMPARE(shown, QStringList({"30\tTretti"}));
        QVERIFY(!FLog.Contains(QStringLiteral("Sytten")));
    }

    void noRows()
    {
        QCOMPARE(FForm->SelectInteger(kQuery, {100, 200}, QStringLiteral("Velg"), QStringLiteral("Tall"),
                                      QStringLiteral("Ingen tall i området"), true, TLogLevel::ltWarning),
                 -1);
        QCOMPARE(FLog.CountOf(QStringLiteral("Ingen tall i området"), QStringLiteral("Add")), 1);
    }

    void failingStatement()
    {
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 FForm->SelectInteger(QStringLiteral("SELECT id FROM dbo.NoSuchTable"), {},
                                                      QStringLiteral("Velg"), QStringLiteral("Tall")));
        QStringList shown;
        ChooseRow(0, &shown);
        QCOMPARE(FForm->SelectInteger(kQuery, {17, 17}, QStringLiteral("Velg"), QStringLiteral("Tall")), 17);
    }
};

QTEST_MAIN(TestDbListSelect)
#include "tst_db_listselect.moc"
