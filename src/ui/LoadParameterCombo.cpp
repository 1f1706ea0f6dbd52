#include "ui/LoadParameterCombo.h"

#include "sensor/modComboOption.h"
#include "ui/ChoiceList.h"

namespace modComboOption {

void LoadParameterCombo(ChoiceList* list, short parameterNumber) {
    const QStringList texts = ParameterComboTexts(parameterNumber);
    if (texts.isEmpty())
        return;
    for (const QString& text : texts)
        list->AddItem(text);
    list->setListIndex(0);
}

} // namespace modComboOption
