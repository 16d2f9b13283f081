#pragma once
// The study protocol with its loader and a form catalogue, as the main
// window has them, for tests of the protocol and of its users.

#include "CRF/CRF.Loader.Protocol.h"
#include "CRF/CRF.Meta.Form.List.h"
#include "CRF/CRF.Meta.Form.h"
#include "CRF/CRF.Protocol.h"
#include "common/FakeStudy.h"

// "id name status" of every form of the catalogue, joined by ";".
inline QString FormListing(const TMetaFormList& AForms)
{
    QStringList lines;
    for (int i = 0; i < AForms.Count(); ++i) {
        const TCRFMetaForm* f = AForms.Get_MetaForm(i);
        lines.append(QStringLiteral("%1 %2 %3").arg(f->FormId()).arg(f->Name(), f->SurveyStatus()));
    }
    return lines.join(QLatin1Char(';'));
}

struct TProtocolSetup
{
    TProtocolSetup(ISQL* ASql, ILog* ALog)
        : Forms(MakeOwned<TMetaFormList>(nullptr, ALog)), Protocol(MakeOwned<TCRFProtocol>(&Study, ALog)),
          Loader(MakeOwned<TCRFProtocolLoader>(Protocol.get(), Forms.get(), ASql, ALog))
    {
    }
    // Tells the loader that the study changed to that id.
    void ChangeStudy(int AStudyId)
    {
        Study.FStudyId = AStudyId;
        Loader->AfterStudyChange(&Study);
    }

    TFakeStudyContext Study;
    // The catalogue without a database, as the main window keeps it.
    TOwned<TMetaFormList> Forms;
    TOwned<TCRFProtocol> Protocol;
    TOwned<TCRFProtocolLoader> Loader;
};
