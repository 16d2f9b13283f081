// What the form input control reads of every painted row: validity, the
// two limits, the number and text columns and the value text, over a form
// of 300 items (numbers with plain limits, answers, dates with date
// limits, free text, and every tenth number calculated from the one
// before it). One pass reads every row once; the figure is the median of
// the passes, beside the same pass over items whose limits are expressions
// the form's parser must evaluate.
//   bench_form_reads [passes]   (default 200)

#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Meta.Enum.h"
#include "LIB/Service/Ovrane.Expressions.Parser.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int ItemCount = 300;

struct TBenchForm
{
    std::unique_ptr<TExpressionParser> Parser;
    TOwned<TCRFForm> Form;
    TCRFEnum Answers{1};
};

std::unique_ptr<TBenchForm> MakeForm(ILog* ALog, bool AExpressionLimits)
{
    auto bench = std::make_unique<TBenchForm>();
    bench->Parser = std::make_unique<TExpressionParser>(nullptr, ALog);
    bench->Form = MakeOwned<TCRFForm>(bench->Parser.get(), ALog);
    TCRFForm* form = bench->Form.get();
    bench->Parser->OnTryGetLocalVariable = [form](IExpressionParser* AParser, const QString& AName,
                                                  long double& AValue) {
        return form->GetLocalVariable(AParser, AName, AValue);
    };
    for (int value = 0; value < 5; ++value)
        bench->Answers.Add(value, QStringLiteral("Svar %1").arg(value), QString());
    form->BeginLoad(TCRFRowType::rtStandard);
    for (int id = 1; id <= ItemCount; ++id) {
        const QString name = QStringLiteral("V%1").arg(id);
        TCRFItemType type = TCRFItemType::lsQN;
        switch (id % 5) {
        case 1:
            type = TCRFItemType::lsORD;
            break;
        case 2:
            type = TCRFItemType::itDATE;
            break;
        case 3:
            type = TCRFItemType::lsNAR;
            break;
        default:
            break;
        }
        TCRFItem* item = form->Add(id, name, type);
        item->SetCalcEvent(form->CalcEvent());
        item->SetQuestion(QStringLiteral("Spørsmål %1").arg(id));
        if (type == TCRFItemType::lsORD)
            item->SetEnum(&bench->Answers);
        if (type == TCRFItemType::lsQN) {
            item->SetUnitStr(QStringLiteral("tablett|er"));
            item->SetMinExpression(AExpressionLimits ? QStringLiteral("1*1") : QStringLiteral("1"));
            item->SetMaxExpression(AExpressionLimits ? QStringLiteral("250+250") : QStringLiteral("500"));
            if (id % 10 == 0)
                item->SetExpression(QStringLiteral("V%1*2").arg(id - 1));
        }
        if (type == TCRFItemType::itDATE) {
            item->SetMinExpression(AExpressionLimits ? QStringLiteral("NOW-36500")
                                                     : QStringLiteral("01.01.1920"));
            item->SetMaxExpression(AExpressionLimits ? QStringLiteral("NOW+700")
                                                     : QStringLiteral("31.12.2099"));
        }
        const QVariant stored = type == TCRFItemType::lsNAR    ? QVariant(QStringLiteral("tekst %1").arg(id))
                                : type == TCRFItemType::itDATE ? QVariant(45000.0 + id)
                                : type == TCRFItemType::lsORD  ? QVariant(id % 5)
                                                               : QVariant(double(id % 100 + 2));
        item->SetOriginalValue(stored, QString(), 1, 1, id);
    }
    form->EndLoad();
    return bench;
}

// One paint pass; the sum keeps the reads from being optimised away.
qint64 Paint(TCRFForm* AForm)
{
    qint64 sum = 0;
    for (int i = 0; i < AForm->Count(); ++i) {
        TCRFItem* item = AForm->Item(i);
        sum += item->IsValid() ? 1 : 0;
        sum += qint64(item->MinValue()) + qint64(item->MaxValue());
        sum += item->Str(TStrType::stNUM).size() + item->Str(TStrType::stTXT).size();
        sum += item->AsString().size();
    }
    return sum;
}

double MedianMs(TCRFForm* AForm, int APasses, qint64& ASum)
{
    std::vector<qint64> times;
    Paint(AForm);
    for (int pass = 0; pass < APasses; ++pass) {
        QElapsedTimer timer;
        timer.start();
        ASum += Paint(AForm);
        times.push_back(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2] / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int passes = std::max(1, argc > 1 ? std::atoi(argv[1]) : 200);
    QTemporaryDir dir;
    TPlainTextLog log(dir.filePath(QStringLiteral("bench")), QStringLiteral("u"));
    log.SetThreshold(TLogLevel::ltWarning);
    qint64 sum = 0;
    for (const bool expressions : {false, true}) {
        auto bench = MakeForm(&log, expressions);
        const double ms = MedianMs(bench->Form.get(), passes, sum);
        std::printf("%d items, limits %-22s %8.3f ms per pass (median of %d)\n", ItemCount,
                    expressions ? "as expressions:" : "as numbers and dates:", ms, passes);
    }
    std::printf("(checksum %lld)\n", static_cast<long long>(sum));
    return 0;
}
