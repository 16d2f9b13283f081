#include "Comp.FormControl/CRF.GUI.EventColumn.h"

int TCRFEventColumn::Index() const
{
    if (!FColumns)
        return -1;
    for (size_t i = 0; i < FColumns->size(); ++i)
        if ((*FColumns)[i].get() == this)
            return int(i);
    return -1;
}
