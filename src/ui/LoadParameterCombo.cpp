/*
 * Fills a ChoiceList with option texts. The first text is added and selected, and the rest follow
 * in order.
 */
#include "ui/LoadParameterCombo.h"

#include "sensor/modComboOption.h"
#include "ui/ChoiceList.h"

namespace modComboOption {

void AddComboItems(ChoiceList* list, const QString& text1,
                   const std::vector<std::optional<QString>>& more) {
    list->AddItem(text1);
    list->setListIndex(0);
    for (const std::optional<QString>& text : more) {
        if (text)
            list->AddItem(*text);
    }
}

void LoadParameterCombo(ChoiceList* list, short parameterNumber) {
    const QStringList texts = ParameterComboTexts(parameterNumber);
    if (texts.isEmpty())
        return;
    // The remaining texts are wrapped as present optionals, so every one of them is added.
    AddComboItems(list, texts.first(),
                  std::vector<std::optional<QString>>(texts.begin() + 1, texts.end()));
}

} // namespace modComboOption
