// Keystrokes in the form input control: a generated form of 300 items (15
// titled pages; numbers with units and ranges, answer lists of 5 to 12
// options, dates, one-line and multi-line free texts, 20 calculated items,
// headings and messages) bound to a 1280 x 900 control offscreen in DejaVu
// Sans 9 and scrolled to the middle. Each keystroke is timed from the key
// sent to the editor to the end of a synchronous repaint of the viewport
// (posted events processed first): a digit into an answer list (written
// through at once, the form recalculated), a letter into a multi-line free
// text, a digit into a number. The baseline, in the same run: a plain
// scroll area of the same size painting the same visible row texts at
// precomputed rectangles, with a plain line edit taking the same keys.
// Prints the median and the worst per kind and the ratio to the baseline.
//   bench_formcontrol [keystrokes per kind]   (default 300)

#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Meta.Enum.h"
#include "CRF/CRF.Meta.Page.h"
#include "Comp.FormControl/CRF.GUI.Edit.h"
#include "Comp.FormControl/CRF.GUI.FormControl.New.h"
#include "Comp.FormControl/CRF.GUI.ScrollBar.h"
#include "LIB/Service/Ovrane.Expressions.Parser.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int ItemCount = 300;
constexpr int PageCount = 15;
using T = TCRFItemType;

struct TBenchForm
{
    std::unique_ptr<TExpressionParser> Parser;
    TOwned<TCRFForm> Form;
    std::vector<std::unique_ptr<TCRFEnum>> Answers;
};

// Twenty items a page: a heading, numbers, answer lists, dates, free
// texts, a message, and on every page but the last five one or two
// calculated numbers (twenty in all).
std::unique_ptr<TBenchForm> MakeForm(ILog* ALog)
{
    auto bench = std::make_unique<TBenchForm>();
    bench->Parser = std::make_unique<TExpressionParser>(nullptr, ALog);
    bench->Form = MakeOwned<TCRFForm>(bench->Parser.get(), ALog);
    TCRFForm* form = bench->Form.get();
    bench->Parser->OnTryGetLocalVariable = [form](IExpressionParser* AParser, const QString& AName,
                                                  long double& AValue) {
        return form->GetLocalVariable(AParser, AName, AValue);
    };
    int calculated = 0;
    form->BeginLoad(TCRFRowType::rtStandard);
    for (int page = 1; page <= PageCount; ++page) {
        ICRFMetaPage* metaPage = form->AddPage(page);
        metaPage->SetPageTitle(QStringLiteral("Side %1: målinger, livsstil og oppfølging").arg(page));
        metaPage->SetPageIntroduction(QStringLiteral("Fyll ut feltene som gjelder for denne kontrollen."));
        for (int slot = 0; slot < ItemCount / PageCount; ++slot) {
            const int id = (page - 1) * 20 + slot + 1;
            T type = T::lsQN;
            switch (slot) {
            case 0:
                type = T::itH1;
                break;
            case 3:
            case 7:
            case 12:
            case 16:
                type = T::lsORD;
                break;
            case 5:
            case 14:
                type = T::itDATE;
                break;
            case 9:
                type = T::lsNAR;
                break;
            case 10:
            case 18:
                type = T::lsNAR;
                break;
            case 19:
                type = T::itMSG;
                break;
            default:
                break;
            }
            TCRFItem* item = form->Add(id, QStringLiteral("V%1").arg(id), type);
            item->SetCalcEvent(form->CalcEvent());
            item->SetQuestion(QStringLiteral("Spørsmål %1 om pasientens tilstand").arg(id));
            item->SetPageNumber(page);
            if (slot % 4 == 1)
                item->SetHeader(QStringLiteral("Overskrift %1").arg(id));
            item->SetItemHelp(QStringLiteral("Hjelpetekst til spørsmål %1.").arg(id));
            item->SetOptional(slot % 3 == 0);
            if (type == T::lsQN) {
                item->SetUnitStr(QStringLiteral("mmol/l"));
                item->SetDecimals(slot % 2);
                item->SetMinExpression(QStringLiteral("0"));
                item->SetMaxExpression(QStringLiteral("500"));
                if ((slot == 4 || slot == 17) && calculated < 20) {
                    item->SetExpression(QStringLiteral("V%1+V%2").arg(id - 2).arg(id - 1));
                    item->SetReadOnly(true);
                    ++calculated;
                }
            }
            if (type == T::lsORD) {
                const int options = 5 + (id % 8);
                auto answers = std::make_unique<TCRFEnum>(id);
                for (int value = 1; value <= options; ++value)
                    answers->Add(value, QStringLiteral("Svar %1 av %2").arg(value).arg(options), QString());
                item->SetEnum(answers.get());
                bench->Answers.push_back(std::move(answers));
            }
            if (type == T::itDATE) {
                item->SetMinExpression(QStringLiteral("01.01.1920"));
                item->SetMaxExpression(QStringLiteral("31.12.2099"));
            }
            if (type == T::lsNAR)
                item->SetMultiline(slot != 9);
            item->Normalize();
            form->AddItemToPage(page, item);
            const QVariant stored = type == T::lsNAR
                                        ? QVariant(QStringLiteral("Merknad %1 fra forrige kontroll").arg(id))
                                    : type == T::itDATE ? QVariant(45000.0 + id)
                                    : type == T::lsORD  ? QVariant(double(1 + id % 5))
                                    : type == T::lsQN   ? QVariant(double(id % 100 + 2))
                                                        : QVariant();
            if (stored.isValid())
                item->SetOriginalValue(stored, QString(), 1, 1, id);
        }
    }
    form->EndLoad();
    return bench;
}

QFont BenchFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    return font;
}

// The baseline: the same visible texts at precomputed rectangles.
class TPlainArea : public QAbstractScrollArea
{
public:
    struct TText
    {
        QRect Rect;
        QString Text;
        bool Bold;
    };
    std::vector<TText> Texts;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), Qt::white);
        QFont bold = font();
        bold.setBold(true);
        for (const TText& text : Texts) {
            painter.setFont(text.Bold ? bold : font());
            painter.drawText(text.Rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text.Text);
            painter.drawLine(text.Rect.bottomLeft(), text.Rect.bottomRight());
        }
    }
};

void SendKey(QWidget* ATarget, int AKey, const QString& AText)
{
    QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
    QApplication::sendEvent(ATarget, &press);
    QKeyEvent release(QEvent::KeyRelease, AKey, Qt::NoModifier, AText);
    QApplication::sendEvent(ATarget, &release);
}

struct TFigures
{
    double Median = 0;
    double Worst = 0;
};

TFigures Summarise(std::vector<qint64> ATimes)
{
    std::sort(ATimes.begin(), ATimes.end());
    return {ATimes[ATimes.size() / 2] / 1e6, ATimes.back() / 1e6};
}

// Times AKeys keystrokes: APrepare runs untimed before each.
TFigures TimeKeys(int AKeys, QWidget* AViewport, const std::function<QWidget*()>& ATarget,
                  const std::function<void()>& APrepare, int AKey, const QString& AText)
{
    std::vector<qint64> times;
    for (int i = 0; i < AKeys + 5; ++i) {
        APrepare();
        QCoreApplication::processEvents();
        QWidget* target = ATarget();
        if (!target)
            break;
        QElapsedTimer timer;
        timer.start();
        SendKey(target, AKey, AText);
        QCoreApplication::sendPostedEvents();
        AViewport->repaint();
        const qint64 elapsed = timer.nsecsElapsed();
        if (i >= 5) // the first keystrokes warm the caches up
            times.push_back(elapsed);
    }
    return times.empty() ? TFigures{} : Summarise(times);
}

ICRFItem* MiddleItem(TCRFInputControl& AControl, TCRFForm* AForm, T AType)
{
    const QRect view = AControl.viewport()->rect();
    for (int i = AForm->Count() / 2 - 20; i < AForm->Count(); ++i) {
        ICRFItem* item = AForm->Get_Item(i);
        if (item->ItemType() != AType || item->HasExpression())
            continue;
        const QRect rect = AControl.GetItemRect(item);
        if (rect.height() > 0 && view.contains(rect))
            return item;
    }
    return nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = std::max(10, argc > 1 ? std::atoi(argv[1]) : 300);
    QTemporaryDir dir;
    TPlainTextLog log(dir.filePath(QStringLiteral("bench")), QStringLiteral("u"));
    log.SetThreshold(TLogLevel::ltError);
    auto bench = MakeForm(&log);
    TCRFForm* form = bench->Form.get();

    QList<QImage> icons = ItemTypeImages();
    TCRFInputControl control(nullptr, nullptr, &log);
    control.setFont(BenchFont());
    control.SetIconsItemType(&icons);
    control.resize(1280, 900);
    control.show();
    control.RealignColumns(&control);
    control.SetQuestionWidth(420);
    control.SetForm(form);
    QCoreApplication::processEvents();
    control.VertScrollBar()->SetPosition(control.ProcItems(TCRFProcAction::acCount).Count / 2);
    control.setFocus();
    QCoreApplication::processEvents();

    struct TKind
    {
        const char* Name;
        T Type;
        int Key;
        QString Text;
    };
    const std::vector<TKind> kinds = {
        {"digit into an answer list", T::lsORD, Qt::Key_3, QStringLiteral("3")},
        {"letter into a multi-line text", T::lsNAR, Qt::Key_A, QStringLiteral("a")},
        {"digit into a number", T::lsQN, Qt::Key_4, QStringLiteral("4")}};
    std::vector<TFigures> measured;
    for (const TKind& kind : kinds) {
        ICRFItem* item = MiddleItem(control, form, kind.Type);
        if (kind.Type == T::lsNAR) {
            // A multi-line free text.
            for (int i = form->Count() / 2 - 20; item && !item->Multiline() && i < form->Count(); ++i) {
                ICRFItem* other = form->Get_Item(i);
                if (other->ItemType() == T::lsNAR && other->Multiline() &&
                    control.viewport()->rect().contains(control.GetItemRect(other)))
                    item = other;
            }
        }
        if (!item) {
            std::printf("%-32s no such item in view\n", kind.Name);
            measured.push_back({});
            continue;
        }
        control.SetSelectedItem(item);
        auto editor = [&control]() -> QWidget* {
            ICRFInplaceEditor* e = control.InplaceEdit();
            return e ? e->EditorWidget() : nullptr;
        };
        auto prepare = [&control, &item, &kind, editor] {
            if (!editor() || control.SelectedItem() != item)
                control.SetSelectedItem(item);
            if (auto line = qobject_cast<QLineEdit*>(editor()))
                line->selectAll();
            else if (auto memo = qobject_cast<QPlainTextEdit*>(editor());
                     memo && memo->toPlainText().size() > 400)
                memo->setPlainText(QString());
            Q_UNUSED(kind);
        };
        measured.push_back(TimeKeys(keys, control.viewport(), editor, prepare, kind.Key, kind.Text));
    }

    // The baseline: the same visible texts, a plain line edit.
    TPlainArea plain;
    plain.setFont(BenchFont());
    plain.resize(1280, 900);
    const int x2 = control.ColumnWidth(1), x3 = x2 + control.ColumnWidth(2), x4 = x3 + control.ColumnWidth(3);
    for (int i = 0; i < form->Count(); ++i) {
        ICRFItem* item = form->Get_Item(i);
        const QRect rect = control.GetItemRect(item);
        if (rect.height() <= 0)
            continue;
        plain.Texts.push_back(
            {QRect(0, rect.top(), x2, rect.height()), QString::number(item->ItemId()), false});
        plain.Texts.push_back({QRect(x2, rect.top(), x3 - x2, rect.height()), item->ItemText(), false});
        plain.Texts.push_back({QRect(x3, rect.top(), x4 - x3, rect.height()), item->AsString(), true});
        plain.Texts.push_back(
            {QRect(x4, rect.top(), 1280 - x4, rect.height()), control.GetHintText(item), false});
    }
    auto line = new QLineEdit(plain.viewport());
    line->setGeometry(x3, 300, control.ColumnWidth(3), 19);
    plain.show();
    line->setFocus();
    QCoreApplication::processEvents();
    std::vector<TFigures> baseline;
    for (const TKind& kind : kinds) {
        auto prepare = [line] {
            if (line->text().size() > 400)
                line->clear();
            line->selectAll();
        };
        baseline.push_back(TimeKeys(
            keys, plain.viewport(), [line] { return line; }, prepare, kind.Key, kind.Text));
    }

    std::printf("%d items on %d pages, %d x %d, %d keystrokes per kind (milliseconds)\n", form->Count(),
                PageCount, control.width(), control.height(), keys);
    std::printf("%-32s %8s %8s   %8s %8s   %s\n", "keystroke", "median", "worst", "base med", "base wst",
                "ratio (median)");
    for (size_t i = 0; i < kinds.size(); ++i)
        std::printf("%-32s %8.3f %8.3f   %8.3f %8.3f   %6.1f\n", kinds[i].Name, measured[i].Median,
                    measured[i].Worst, baseline[i].Median, baseline[i].Worst,
                    baseline[i].Median > 0 ? measured[i].Median / baseline[i].Median : 0.0);
    control.SetForm(nullptr);
    return 0;
}
