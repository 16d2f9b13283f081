#pragma once
// The study protocol with its loader and a form catalogue, as the main
// window has them, for tests of the protocol and of its users.

#include "CRF/CRF.Loader.Protocol.h"
#include "CRF/CRF.Meta.Form.List.Interfaces.h"
#include "CRF/CRF.Meta.Form.h"
#include "CRF/CRF.Protocol.h"
#include "common/FakeStudy.h"

#include <memory>
#include <vector>

// A form catalogue: the headers in the order added.
class TFormListStandIn : public ICRFMetaFormList
{
public:
    explicit TFormListStandIn(ILog* ALog) : FLog(ALog) {}

    std::vector<TOwned<TCRFMetaForm>> Forms;

    void Clear() override { Forms.clear(); }
    ICRFMetaForm* Add(int AMetaFormId) override
    {
        Forms.push_back(MakeOwned<TCRFMetaForm>(FLog));
        Forms.back()->ChangeIdentity(AMetaFormId, QString());
        return Forms.back().get();
    }
    int FormId(const QString& AFormName) const override
    {
        for (const auto& f : Forms)
            if (!f->Obsolete() && SameTextAZ(f->Name(), AFormName))
                return f->FormId();
        return -1;
    }
    bool IsRepeatable(int AFormId) const override { return Find(AFormId)->Repeatable(); }
    bool IsObsolete(int AFormId) const override { return Find(AFormId)->Obsolete(); }
    bool TryGetForm(int AFormId, ICRFMetaForm*& AMetaForm) const override
    {
        AMetaForm = Find(AFormId);
        return AMetaForm != nullptr;
    }
    // "id name status" of every form, joined by ";".
    QString Listing() const
    {
        QStringList lines;
        for (const auto& f : Forms)
            lines.append(QStringLiteral("%1 %2 %3").arg(f->FormId()).arg(f->Name(), f->SurveyStatus()));
        return lines.join(QLatin1Char(';'));
    }

private:
    TCRFMetaForm* Find(int AFormId) const
    {
        for (const auto& f : Forms)
            if (f->FormId() == AFormId)
                return f.get();
        return nullptr;
    }
    ILog* FLog;
};

struct TProtocolSetup
{
    TProtocolSetup(ISQL* ASql, ILog* ALog)
        : Forms(ALog), Protocol(MakeOwned<TCRFProtocol>(&Study, ALog)),
          Loader(MakeOwned<TCRFProtocolLoader>(Protocol.get(), &Forms, ASql, ALog))
    {
    }
    // Tells the loader that the study changed to that id.
    void ChangeStudy(int AStudyId)
    {
        Study.FStudyId = AStudyId;
        Loader->AfterStudyChange(&Study);
    }

    TFakeStudyContext Study;
    TFormListStandIn Forms;
    TOwned<TCRFProtocol> Protocol;
    TOwned<TCRFProtocolLoader> Loader;
};
